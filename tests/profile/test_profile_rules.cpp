// The profile area's rules: levels, texts, the share link, save messages, the form's state and
// the experience screen's paging, over plain values.
#include "app/core/net/api_exception.h"
#include "app/core/records/format_error.h"
#include "app/core/records/level_progress.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/profile_details_grid.h"
#include "app/profile/profile_link.h"
#include "app/profile/profile_save_error.h"
#include "app/profile/profile_stats_cache.h"
#include "app/profile/profile_texts.h"
#include "app/profile/user_activity_line.h"
#include "app/profile/xp_screen_model.h"
#include "app/profile/xp_summary.h"
#include "app/profile/xp_texts.h"
#include "tests/support/run_task.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <limits>

using namespace navro;
using namespace navro::profile;
using navro::test::runTask;

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object instead of
// a failure. A typing slip in a row's JSON therefore shows up as missing fields in the comparison,
// not as a parse error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A switch the fake loaders wait on, so a test decides when an answer arrives.
class Gate : public QObject
{
    Q_OBJECT
public:
    // Emitting wakes whatever already waits on the signal and leaves nothing behind: a loader that
    // starts waiting after this call needs another one.
    void open() { emit opened(); }
signals:
    void opened();
};

} // namespace

// Qt Test pairs each slot with the one of the same name plus "_data": the data slot runs first and
// fills a table, then the test slot runs once per row. Renaming one without the other leaves the
// test without its rows. Slots without a data partner run once.
class TestProfileRules : public QObject
{
    Q_OBJECT
private slots:
    void levelForXp_data();
    void levelForXp();
    void levelProgress_data();
    void levelProgress();

    void xpActionLabel_data();
    void xpActionLabel();
    void compactXp_data();
    void compactXp();
    void badgeProgressLabel_data();
    void badgeProgressLabel();
    void lastSeenLabel_data();
    void lastSeenLabel();
    void genderLabel_data();
    void genderLabel();
    void activityLine_data();
    void activityLine();
    void detailsGridColumns_data();
    void detailsGridColumns();

    void buildProfileLink_data();
    void buildProfileLink();
    void mapProfileSaveError_data();
    void mapProfileSaveError();

    void xpSummaryProgress_data();
    void xpSummaryProgress();
    void xpRecordsRefuseWrongTypes_data();
    void xpRecordsRefuseWrongTypes();

    void formNameSplitAndFields_data();
    void formNameSplitAndFields();
    void formDirtyOnlyOnRealChange();
    void formValidation_data();
    void formValidation();
    void formMergeShowsSavedName();
    void avatarSizeRefusal_data();
    void avatarSizeRefusal();

    void xpPagingStopsAndDeduplicates();
    void xpLoadFailures_data();
    void xpLoadFailures();

    void statsCacheTtlAndSharing();
    void statsCacheInvalidateDuringFlight();
    void statsCacheDoesNotKeepFailures();
};

void TestProfileRules::levelForXp_data()
{
    // The type streamed into a column must be the declared one, or Qt Test aborts the run; that is
    // why plain integers are wrapped in qint64(...) throughout these tables.
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<int>("level");
    // Level 2 starts at 100 XP and each later level starts at twice the one before, so level n
    // starts at 100 * 2^(n-2): 51200 = 100 * 2^9 gives level 11. The pairs around each bound show
    // that a bound belongs to the higher level. Negative XP stays on level 1, and the largest
    // qint64 must reach 58 without overflowing.
    const QList<std::pair<qint64, int>> rows {{-5, 1}, {0, 1}, {99, 1}, {100, 2}, {199, 2},
        {200, 3}, {399, 3}, {400, 4}, {799, 4}, {800, 5}, {1599, 5}, {1600, 6}, {3200, 7},
        {51200, 11}, {std::numeric_limits<qint64>::max(), 58}};
    for (const auto &[xp, level] : rows)
        QTest::addRow("%lld", static_cast<long long>(xp)) << xp << level;
}

void TestProfileRules::levelForXp()
{
    QFETCH(qint64, xp);
    // The namespace has to be spelled out, since inside the class the bare name finds this test
    // slot first.
    QTEST(navro::levelForXp(xp), "level");
    // Level progress must agree with the free function for every row, including the negative and
    // the largest value.
    QCOMPARE(LevelProgress::fromXp(xp).level, navro::levelForXp(xp));
}

void TestProfileRules::levelProgress_data()
{
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<qint64>("into");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("toNext");
    QTest::addColumn<double>("progress");
    // 150 XP lies in level 2, which runs from 100 to 200: 50 into the level, a span of 100, 50 to
    // go and half the bar.
    QTest::newRow("150") << qint64(150) << qint64(50) << qint64(100) << qint64(50) << 0.5;
    // A value exactly on a bound starts the new level with nothing gained: 800 opens level 5,
    // which ends at 1600, so the whole 800 is still to go.
    QTest::newRow("800") << qint64(800) << qint64(0) << qint64(800) << qint64(800) << 0.0;
    // From level 49 on both bounds are the cap: no span, full progress, nothing negative.
    const qint64 huge = 20000000000000000; // level 49
    // With both bounds equal the true span would be 0; it is given as 1, so dividing by the span
    // stays possible. XP into the level still counts up from the cap and may exceed the span,
    // while the progress stays at 1.0.
    QTest::newRow("level 49") << huge << huge - LevelProgress::boundCap << qint64(1) << qint64(0)
                              << 1.0;
}

void TestProfileRules::levelProgress()
{
    QFETCH(qint64, xp);
    const LevelProgress p = LevelProgress::fromXp(xp);
    QTEST(p.xpIntoLevel, "into");
    QTEST(p.levelSpan, "span");
    QTEST(p.xpToNextLevel, "toNext");
    QTEST(p.progress, "progress");
    QVERIFY(p.xpToNextLevel >= 0);
}

void TestProfileRules::xpActionLabel_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("label");
    QTest::newRow("known") << "view_content"
                           << "Watched something";
    // A known code has its own wording; the fallback for unknown codes would only turn the
    // underscore into a blank and give "lose like".
    QTest::newRow("lose_like") << "lose_like"
                               << "Lost a like";
    // Codes without a text of their own are shown as sent, with blanks for underscores, so a new
    // action from the service still reads acceptably.
    QTest::newRow("unknown code") << "joined_watch_party"
                                  << "joined watch party";
    QTest::newRow("default") << "unknown"
                             << "unknown";
}

void TestProfileRules::xpActionLabel()
{
    QFETCH(QString, action);
    QTEST(XpTexts::xpActionLabel(action), "label");
}

void TestProfileRules::compactXp_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("remaining");
    QTest::newRow("999") << qint64(999) << "999"
                         << "999";
    QTest::newRow("1000") << qint64(1000) << "1.0K"
                          << "1.0K";
    // One decimal is kept below ten thousand and dropped from there on: 1000 becomes "1.0K", but
    // 12345 becomes "12K".
    QTest::newRow("12345") << qint64(12345) << "12K"
                           << "12K";
    QTest::newRow("2.5M") << qint64(2500000) << "2.5M"
                          << "2.5M";
    // The only row where the two formats part: the period figure drops the decimal for tens of
    // millions, the badge remainder keeps it.
    QTest::newRow("25M") << qint64(25000000) << "25M"
                         << "25.0M";
}

void TestProfileRules::compactXp()
{
    QFETCH(qint64, value);
    QTEST(XpTexts::formatPeriodXp(value), "period");
    QTEST(XpTexts::formatBadgeRemaining(value), "remaining");
}

void TestProfileRules::badgeProgressLabel_data()
{
    QTest::addColumn<QJsonObject>("badge");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("label");
    QTest::newRow("on its way") << json(R"({"current":3,"target":10})") << 0.3 << "7 to go";
    // Reaching the target is enough for the "Earned" text, even when the service has not set the
    // earned flag.
    QTest::newRow("target reached, not earned")
        << json(R"({"current":10,"target":10})") << 1.0 << "Earned";
    // A target of 0 counts as complete, so no division by zero takes place.
    QTest::newRow("no target") << json(R"({"current":0,"target":0})") << 1.0 << "Earned";
    QTest::newRow("past the target") << json(R"({"current":7,"target":5})") << 1.0 << "Earned";
    // The earned flag decides the label alone, while the progress still follows the figures: 1 of
    // 10 stays 0.1.
    QTest::newRow("earned") << json(R"({"earned":true,"current":1,"target":10})") << 0.1
                            << "Earned";
    QTest::newRow("far") << json(R"({"current":0,"target":2500000})") << 0.0 << "2.5M to go";
}

void TestProfileRules::badgeProgressLabel()
{
    QFETCH(QJsonObject, badge);
    const XpBadge b = XpBadge::fromJson(badge);
    QFETCH(double, progress);
    // An absolute tolerance also works for the row that expects 0.0, where a relative comparison
    // would demand an exact match.
    QVERIFY(qAbs(b.progress - progress) < 1e-9);
    QTEST(XpTexts::badgeProgressLabel(b), "label");
}

void TestProfileRules::lastSeenLabel_data()
{
    QTest::addColumn<std::optional<bool>>("online");
    QTest::addColumn<qint64>("secondsAgo"); // -1: no last-seen time
    QTest::addColumn<QString>("label");
    // A typed empty optional is needed here, because std::nullopt has a type of its own and would
    // not match the column.
    const std::optional<bool> none;
    // Being online wins over the last-seen time, even one a whole day old.
    QTest::newRow("online") << std::optional<bool>(true) << qint64(86400) << "Active now";
    QTest::newRow("unknown") << none << qint64(-1) << "Unknown";
    QTest::newRow("59 s") << none << qint64(59) << "Just now";
    QTest::newRow("90 min") << none << qint64(90 * 60) << "1h ago";
    // Units are cut off, not rounded: 6 days and 23 hours is still "6d ago", just as 90 minutes is
    // "1h ago".
    QTest::newRow("6 d 23 h") << none << qint64(6 * 86400 + 23 * 3600) << "6d ago";
    // From 7 days on the label changes to month and year. Seven days before the test's fixed time
    // of 20 December 2026 is 13 December, hence "Dec 2026".
    QTest::newRow("7 d") << none << qint64(7 * 86400) << "Dec 2026";
}

void TestProfileRules::lastSeenLabel()
{
    QFETCH(std::optional<bool>, online);
    QFETCH(qint64, secondsAgo);
    // The time is fixed and passed in, so the labels, the month above all, do not depend on the
    // day or time zone of the run.
    const QDateTime now(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC);
    User user;
    user.isOnline = online;
    if (secondsAgo >= 0)
        user.lastSeen = now.addSecs(-secondsAgo);
    QTEST(ProfileTexts::lastSeenLabel(user, now), "label");
}

void TestProfileRules::activityLine_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<QString>("online"); // "yes", "no", "" (absent)
    QTest::addColumn<qint64>("secondsAgo"); // last seen; -1: none
    QTest::addColumn<QString>("activity"); // the profile's current activity; "" none
    QTest::addColumn<QString>("live"); // what the application reports; "" none
    QTest::addColumn<QString>("shown"); // caption + "|" + text; "" hidden
    const QString series = QStringLiteral(
        R"({"type":"series","name":"Golden Garden","season_number":1,"episode_number":3})");
    const QString named = QStringLiteral(R"({"type":"Series","name":"Golden Garden",)"
                                         R"("season_number":2,"episode_number":5,)"
                                         R"("episode_name":"The Gate"})");
    const QString movie = QStringLiteral(R"({"type":"movie","id":4,"name":"Night Run"})");
    const QString manga = QStringLiteral(
        R"({"type":"manga","name":"Iron Tide","chapter_number":12.5,"chapter_name":"Storm"})");
    const QString mangaBare = QStringLiteral(R"({"type":"manga","name":"Iron Tide"})");
    QTest::newRow("series episode") << false << "yes" << qint64(-1) << series << ""
                                    << "Watching|Golden Garden — Season 1 • Episode 3";
    // The type is matched without regard to case, and an episode name, when there is one, follows
    // the number after a colon.
    QTest::newRow("type in capitals, episode name")
        << false << "yes" << qint64(-1) << named << ""
        << "Watching|Golden Garden — Season 2 • Episode 5: The Gate";
    QTest::newRow("movie without episode") << false << "yes" << qint64(-1) << movie << ""
                                           << "Watching|Night Run — Movie";
    // Chapter numbers may be fractions and must keep them: 12.5 must not become 12 on the way to
    // the text.
    QTest::newRow("manga chapter with a fraction") << false << "yes" << qint64(-1) << manga << ""
                                                   << "Reading|Iron Tide — Chapter 12.5 • Storm";
    QTest::newRow("manga without chapter: name alone")
        << false << "yes" << qint64(-1) << mangaBare << ""
        << "Reading|Iron Tide";
    // Without a type the caption falls back to "Watching", and a missing season drops out together
    // with its separator.
    QTest::newRow("episode without season")
        << false << "yes" << qint64(-1) << R"({"name":"Clip","episode_number":7})"
        << ""
        << "Watching|Clip — Episode 7";
    // A name of the wrong type counts as no name. The line is then hidden rather than shown with a
    // gap or refused with an exception.
    QTest::newRow("no name: hidden")
        << false << "yes" << qint64(-1) << R"({"type":"movie","name":3})"
        << ""
        << "";
    // An explicit "offline" outweighs a recent last-seen time: 10 seconds ago would otherwise be
    // well inside the limit.
    QTest::newRow("offline: hidden") << false << "no" << qint64(10) << movie << ""
                                     << "";
    // With no online flag, the last-seen time decides in whole minutes: 359 s is still 5 minutes
    // and shows, while 360 s is 6 minutes and hides.
    QTest::newRow("seen 5 min ago") << false << "" << qint64(5 * 60 + 59) << movie << ""
                                    << "Watching|Night Run — Movie";
    QTest::newRow("seen 6 min ago: hidden") << false << "" << qint64(6 * 60) << movie << ""
                                            << "";
    QTest::newRow("never seen: hidden") << false << "" << qint64(-1) << movie << ""
                                        << "";
    // The live activity comes from this application and describes its own user, so on another
    // user's profile it must not appear.
    QTest::newRow("other user: live activity ignored")
        << false << "yes" << qint64(-1) << "" << movie << "";
    // For oneself the online flag is not consulted: the activity shows although the profile says
    // offline.
    QTest::newRow("oneself: live activity")
        << true << "no" << qint64(-1) << "" << manga << "Reading|Iron Tide — Chapter 12.5 • Storm";
    // The live activity is only a stand-by for a profile that carries none; with both present, the
    // movie from the profile is shown.
    QTest::newRow("oneself: the profile's activity first")
        << true << "" << qint64(-1) << movie << manga << "Watching|Night Run — Movie";
    QTest::newRow("oneself, idle: hidden") << true << "yes" << qint64(-1) << ""
                                           << ""
                                           << "";
}

void TestProfileRules::activityLine()
{
    QFETCH(bool, isSelf);
    QFETCH(QString, online);
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, activity);
    QFETCH(QString, live);
    const QDateTime now(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC);
    User user;
    if (!online.isEmpty())
        user.isOnline = online == QLatin1String("yes");
    if (secondsAgo >= 0)
        user.lastSeen = now.addSecs(-secondsAgo);
    if (!activity.isEmpty())
        user.currentActivity = json(activity.toUtf8().constData());
    std::optional<QJsonObject> liveActivity;
    if (!live.isEmpty())
        liveActivity = json(live.toUtf8().constData());
    // The time goes in as an argument too, which makes the 6-minute limit testable to the second.
    const auto shown = UserActivityLine::describe(user, isSelf, liveActivity, now);
    // Caption and text are joined into one string so that a single column can also express
    // "hidden": an absent line gives an empty string, which equals the "" in the table.
    QTEST(shown ? shown->caption + QLatin1Char('|') + shown->text : QString(), "shown");
    if (shown)
        QCOMPARE(shown->manga, shown->caption == QLatin1String("Reading"));
}

void TestProfileRules::detailsGridColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("tileWidth");
    // The tile widths follow from a gap of 8 between tiles: (300 - 8) / 2 = 146 for two columns,
    // and (560 - 3 * 8) / 4 = 134 for four. The remainder is cut off, so 559 gives 275 and the row
    // never gets wider than the grid.
    QTest::newRow("narrow") << 300 << 2 << 146;
    QTest::newRow("just below 560") << 559 << 2 << 275;
    QTest::newRow("560") << 560 << 4 << 134;
    QTest::newRow("wide") << 800 << 4 << 194;
    // With no width yet, the subtraction of the gap would go below zero; the tile width has to
    // stop at 0.
    QTest::newRow("nothing") << 0 << 2 << 0;
}

void TestProfileRules::detailsGridColumns()
{
    QFETCH(int, width);
    QTEST(ProfileDetailsGrid::columnsFor(width), "columns");
    QTEST(ProfileDetailsGrid::tileWidthFor(width), "tileWidth");
}

void TestProfileRules::genderLabel_data()
{
    QTest::addColumn<std::optional<QString>>("gender");
    QTest::addColumn<QString>("label");
    QTest::newRow("absent") << std::optional<QString>() << "Not set";
    // A value that is present but empty reads the same as an absent one; only a non-empty text
    // that matches no known gender gives "Prefer not to say".
    QTest::newRow("empty") << std::optional<QString>(QString()) << "Not set";
    QTest::newRow("MALE") << std::optional<QString>("MALE") << "Male";
    QTest::newRow("other text") << std::optional<QString>("robot") << "Prefer not to say";
}

void TestProfileRules::genderLabel()
{
    QFETCH(std::optional<QString>, gender);
    QTEST(ProfileTexts::genderLabel(gender), "label");
}

void TestProfileRules::buildProfileLink_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("link");
    QTest::newRow("base with slash") << "https://navro.test/"
                                     << "alice"
                                     << "https://navro.test/u/alice?id=7";
    QTest::newRow("base without slash") << "https://navro.test"
                                        << "alice"
                                        << "https://navro.test/u/alice?id=7";
    // All slashes at the end of the base are removed before the path is added, so the result has
    // exactly one.
    QTest::newRow("base with two slashes") << "https://navro.test//"
                                           << "alice"
                                           << "https://navro.test/u/alice?id=7";
    // A slash inside the username is escaped to %2F; left as it is, it would split the name into
    // two path segments.
    QTest::newRow("blank and slash") << "https://navro.test/"
                                     << "a b/c"
                                     << "https://navro.test/u/a%20b%2Fc?id=7";
    // QUrl::toPercentEncoding on its own escapes ! * ' ( and ), so these marks have to be exempted
    // for the link to keep them.
    QTest::newRow("unreserved marks stay") << "https://navro.test/"
                                           << "a-_.!~*'()"
                                           << "https://navro.test/u/a-_.!~*'()?id=7";
    // Escaping works on the UTF-8 bytes: the first letter becomes two escapes and the second one
    // three.
    QTest::newRow("non-Latin letters") << "https://navro.test/" << QString::fromUtf8("ö界")
                                       << "https://navro.test/u/%C3%B6%E7%95%8C?id=7";
}

void TestProfileRules::buildProfileLink()
{
    QFETCH(QString, base);
    QFETCH(QString, username);
    QTEST(ProfileLink::buildProfileLink(7, username, base), "link");
}

void TestProfileRules::mapProfileSaveError_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    const QString session = "Your session expired. Sign in again and retry.";
    const QString taken = "That username is already taken.";
    const QString network = "Network error. Check your connection and try again.";
    const QString large = "That image is too large. Try one under 2 MB.";
    QTest::newRow("401") << "Failed to update user profile: HTTP 401: {}" << session;
    // The text matches two rules, and the order decides: the expired session is checked before the
    // taken username, because choosing another name would not help a user who has to sign in
    // again.
    QTest::newRow("unauthorized first") << "Unauthorized: username taken" << session;
    // The words are looked for without regard to case, since the errors arrive as free text.
    QTest::newRow("taken") << "Username already TAKEN" << taken;
    QTest::newRow("exists") << "user exists" << taken;
    QTest::newRow("network") << "Network error: Connection refused" << network;
    QTest::newRow("413") << "HTTP 413: File too large" << large;
    QTest::newRow("else") << "HTTP 500: oops"
                          << "Something went wrong. Please try again.";
}

void TestProfileRules::mapProfileSaveError()
{
    QFETCH(QString, error);
    QTEST(profile::mapProfileSaveError(error), "message");
}

void TestProfileRules::xpSummaryProgress_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<double>("progress");
    QTest::addColumn<qint64>("level");
    QTest::newRow("sent progress clamped") << json(R"({"xp_progress":1.7})") << 1.0 << qint64(1);
    // A sent progress of 0 is replaced by the level figures, 50 / 200 = 0.25. The row also covers
    // an answer wrapped in "data" and a level sent as text.
    QTest::newRow("from level figures")
        << json(R"({"data":{"xp_progress":0,"xp_in_level":50,"xp_for_level":200,"level":"7"}})")
        << 0.25 << qint64(7);
    // A span of 0 gives no progress instead of a division by zero, and a missing level counts as
    // 1.
    QTest::newRow("no span") << json(R"({"xp_in_level":50,"xp_for_level":0})") << 0.0 << qint64(1);
    // Only the upper end is limited: 1.7 is cut to 1.0, but a negative value passes through
    // unchanged.
    QTest::newRow("negative as sent") << json(R"({"xp_progress":-0.5})") << -0.5 << qint64(1);
    QTest::newRow("empty") << QJsonObject() << 0.0 << qint64(1);
}

void TestProfileRules::xpSummaryProgress()
{
    QFETCH(QJsonObject, answer);
    const XpSummary s = XpSummary::fromJson(answer);
    QTEST(s.progress, "progress");
    QTEST(s.level, "level");
}

void TestProfileRules::xpRecordsRefuseWrongTypes_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QJsonObject>("answer");
    // Missing fields get defaults, but a field of the wrong type refuses the whole record. That
    // applies in nested lists as well: one bad badge or event is enough.
    QTest::newRow("rank a number") << "summary" << json(R"({"rank":3})");
    QTest::newRow("progress a text") << "summary" << json(R"({"xp_progress":"0.5"})");
    QTest::newRow("tier not an object") << "summary" << json(R"({"rank_tiers":[1]})");
    QTest::newRow("badges an object") << "badges" << json(R"({"badges":{}})");
    QTest::newRow("badge title a list") << "badges" << json(R"({"badges":[{"title":[]}]})");
    QTest::newRow("events a text") << "history" << json(R"({"events":"none"})");
    QTest::newRow("action a number") << "history" << json(R"({"events":[{"action":5}]})");
}

void TestProfileRules::xpRecordsRefuseWrongTypes()
{
    QFETCH(QString, record);
    QFETCH(QJsonObject, answer);
    if (record == QLatin1String("summary"))
        QVERIFY_THROWS_EXCEPTION(FormatError, XpSummary::fromJson(answer));
    else if (record == QLatin1String("badges"))
        QVERIFY_THROWS_EXCEPTION(FormatError, XpBadges::fromJson(answer));
    else
        QVERIFY_THROWS_EXCEPTION(FormatError, XpHistoryPage::fromJson(answer));
}

void TestProfileRules::formNameSplitAndFields_data()
{
    QTest::addColumn<std::optional<QString>>("displayName");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("name");
    // The name is trimmed and split at the first blank only, so "May Lovelace" stays together as
    // the last name and the joined name loses nothing.
    QTest::newRow("three words") << std::optional<QString>("  Ada May Lovelace ") << "Ada"
                                 << "May Lovelace"
                                 << "Ada May Lovelace";
    // With an empty last name the joined name must not end in a blank.
    QTest::newRow("one word") << std::optional<QString>("Ada") << "Ada"
                              << ""
                              << "Ada";
    // Without a display name the form starts from the username, so the required first name is not
    // empty.
    QTest::newRow("no display name") << std::optional<QString>() << "ada_l"
                                     << ""
                                     << "ada_l";
}

void TestProfileRules::formNameSplitAndFields()
{
    QFETCH(std::optional<QString>, displayName);
    User user;
    user.id = 9;
    user.username = QStringLiteral("ada_l");
    user.displayName = displayName;
    user.gender = QStringLiteral("Female");
    EditProfileModel model(user);
    QTEST(model.text(EditProfileModel::Field::firstName), "first");
    QTEST(model.text(EditProfileModel::Field::lastName), "last");
    const QVariantMap fields = model.fields();
    QTEST(fields.value(QStringLiteral("name")).toString(), "name");
    // The gender goes out in lower case, whatever case the profile held.
    QCOMPARE(fields.value(QStringLiteral("gender")).toString(), QStringLiteral("female"));
    QCOMPARE(fields.value(QStringLiteral("username")).toString(), QStringLiteral("ada_l"));
}

void TestProfileRules::formDirtyOnlyOnRealChange()
{
    User user;
    user.username = QStringLiteral("ada_l");
    user.displayName = QStringLiteral("Ada Lovelace");
    EditProfileModel model(user);
    // Setting a field to the value it already has, or an empty gender where none was set, is no
    // change. Otherwise merely touching the form would enable saving.
    model.setText(EditProfileModel::Field::firstName, QStringLiteral("Ada"));
    model.setGender(QString());
    QVERIFY(!model.dirty());
    QVERIFY(!model.canSave());
    model.setText(EditProfileModel::Field::bio, QStringLiteral("Hi"));
    QVERIFY(model.dirty());
    QVERIFY(model.hasUnsavedChanges());
    // While a save runs, a second one is blocked, and the edits do not count as unsaved although
    // the form differs from the stored user.
    model.setSaving(true);
    QVERIFY(!model.canSave());
    QVERIFY(!model.hasUnsavedChanges());

    // "Undo" on the avatar keeps the form dirty.
    EditProfileModel withAvatar(user);
    withAvatar.setAvatar(QStringLiteral("/tmp/x.png"), std::nullopt);
    QVERIFY(withAvatar.avatarChanged());
    withAvatar.undoAvatar();
    QVERIFY(!withAvatar.avatarChanged());
    QVERIFY(withAvatar.dirty());
}

void TestProfileRules::formValidation_data()
{
    using F = EditProfileModel::Field;
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Names are judged after trimming: three blanks count as empty, " A " as one character, and
    // two characters are enough.
    QTest::newRow("first empty") << int(F::firstName) << "   "
                                 << "Required";
    QTest::newRow("first short") << int(F::firstName) << " A "
                                 << "Too short";
    QTest::newRow("first ok") << int(F::firstName) << "Al"
                              << "";
    QTest::newRow("username one character") << int(F::username) << "a"
                                            << "At least 3 characters";
    // "ad a" is long enough, so the blank inside is what gets reported; blanks around a username,
    // as in the next row, are accepted.
    QTest::newRow("username with space") << int(F::username) << "ad a"
                                         << "No spaces";
    QTest::newRow("username ok") << int(F::username) << " ada "
                                 << "";
    QTest::newRow("bio of 5000") << int(F::bio) << QString(5000, QLatin1Char('x')) << "";
}

void TestProfileRules::formValidation()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    // The field travels through the table as an int and is turned back here. No message is an
    // empty optional, which becomes "" for the comparison.
    QTEST(EditProfileModel::validate(EditProfileModel::Field(field), text).value_or(QString()),
        "message");
}

void TestProfileRules::formMergeShowsSavedName()
{
    User user = User::fromJson(json(
        R"({"id":4,"username":"ada_l","email":"a@x.test","display_name":"Ada Lovelace","xp":40})"));
    EditProfileModel model(user);
    model.setText(EditProfileModel::Field::firstName, QStringLiteral("Grace"));
    model.setText(EditProfileModel::Field::lastName, QString());
    model.setText(EditProfileModel::Field::bio, QStringLiteral("  New bio  "));
    // The service answers without display_name: the saved name must still show.
    const User saved = model.mergeSaved(json(R"({"name":"Grace","avatar":"new.png"})"));
    QCOMPARE(saved.displayName.value_or(QString()), QStringLiteral("Grace"));
    // The answer has no bio, so the text comes from the form, trimmed; XP and email were neither
    // edited nor answered and come from the user the model was built with.
    QCOMPARE(saved.about.value_or(QString()), QStringLiteral("New bio"));
    QCOMPARE(saved.avatar.value_or(QString()), QStringLiteral("new.png"));
    QCOMPARE(saved.xp.value_or(0), qint64(40));
    QCOMPARE(saved.email, QStringLiteral("a@x.test"));
}

void TestProfileRules::avatarSizeRefusal_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("refusal");
    // The limit itself is allowed: 2 * 1024 * 1024 = 2097152 bytes pass, and one more is refused.
    // The message shows one decimal, so that refusal reads "2.0 MB".
    QTest::newRow("exactly 2 MiB") << qint64(2097152) << "";
    QTest::newRow("one byte more")
        << qint64(2097153) << "That image is 2.0 MB. Please choose one under 2 MB.";
    QTest::newRow("40 MB") << qint64(40) * 1024 * 1024
                           << "That image is 40.0 MB. Please choose one under 2 MB.";
}

void TestProfileRules::avatarSizeRefusal()
{
    QFETCH(qint64, bytes);
    QTEST(EditProfileModel::avatarSizeRefusal(bytes).value_or(QString()), "refusal");
}

namespace {

// Ids run without gaps from first to first + count - 1, so overlapping pages can be built by
// picking the start.
QList<XpEvent> eventsWithIds(qint64 first, int count)
{
    QList<XpEvent> events;
    for (int i = 0; i < count; ++i)
        events.append(XpEvent {first + i, 5, QStringLiteral("view_content"), std::nullopt});
    return events;
}

QCoro::Task<XpSummary> summaryAnswer()
{
    co_return XpSummary();
}

// The co_return that is never reached makes this a coroutine. Without it the exception would leave
// the call itself; as it is, it is stored in the task and appears when the task is awaited.
QCoro::Task<XpBadges> failingBadges()
{
    throw std::runtime_error("no badges");
    co_return XpBadges();
}

} // namespace

void TestProfileRules::xpPagingStopsAndDeduplicates()
{
    // Page 1: ids 1..20, more; page 2 overlaps page 1 by five ids (the service's list moved on)
    // and is full, more; page 3 is short: the end, whatever has_more says.
    QList<int> asked;
    XpScreenModel::Calls calls;
    calls.summary = &summaryAnswer;
    calls.badges = &failingBadges;
    // Recording the page numbers lets the test prove at the end which requests were really made.
    calls.history = [&asked](QString, int page) -> QCoro::Task<XpHistoryPage> {
        asked.append(page);
        XpHistoryPage answer;
        answer.hasMore = true;
        if (page == 1)
            answer.events = eventsWithIds(1, 20);
        else if (page == 2)
            answer.events = eventsWithIds(16, 20);
        else
            answer.events = eventsWithIds(36, 7);
        // The inner coroutine takes the page as a parameter, which is copied into its frame.
        // Captures would live in the lambda object, which is gone at the end of this statement.
        return [](XpHistoryPage p) -> QCoro::Task<XpHistoryPage> { co_return p; }(answer);
    };
    XpScreenModel model(calls);
    QVERIFY(runTask(model.load()).ok());
    // Failing badges do not fail the screen: load() succeeds and the model holds an empty badge
    // record with a total of 0.
    QVERIFY(model.badges().has_value());
    QCOMPARE(model.badges()->total, qint64(0));
    QCOMPARE(model.events().size(), 20);
    QVERIFY(model.hasMore());
    QVERIFY(runTask(model.loadMore()).ok());
    // Page 2 brings ids 16 to 35. Ids 16 to 20 are already listed, so 15 of its 20 events are
    // added: 20 + 15 = 35.
    QCOMPARE(model.events().size(), 35);
    QVERIFY(model.hasMore());
    QVERIFY(runTask(model.loadMore()).ok());
    // Ids 36 to 42 are all new, which makes 35 + 7 = 42. Fewer than 20 events end the paging
    // although the answer still claims more.
    QCOMPARE(model.events().size(), 42);
    QVERIFY(!model.hasMore());
    // Once the end is known, another call succeeds without a request, as the list of asked pages
    // shows. The extra parentheses there keep the macro from splitting the braces at the commas.
    QVERIFY(runTask(model.loadMore()).ok());
    QCOMPARE(asked, (QList<int> {1, 2, 3}));
    QSet<qint64> ids;
    for (const XpEvent &e : model.events())
        ids.insert(*e.id);
    QCOMPARE(ids.size(), 42);
}

void TestProfileRules::xpLoadFailures_data()
{
    QTest::addColumn<int>("status"); // 0: not a service answer
    QTest::addColumn<QString>("error");
    QTest::newRow("401") << 401 << "Sign in again to view your XP.";
    QTest::newRow("403") << 403 << "Sign in again to view your XP.";
    QTest::newRow("500") << 500 << "Could not load your XP right now.";
    QTest::newRow("transport") << 0 << "Could not load your XP right now.";
}

void TestProfileRules::xpLoadFailures()
{
    QFETCH(int, status);
    XpScreenModel::Calls calls;
    calls.summary = [status]() -> QCoro::Task<XpSummary> {
        // The status is handed on by value for the same reason as the page in the paging test: the
        // running coroutine must not depend on a lambda's captures.
        return [](int code) -> QCoro::Task<XpSummary> {
            if (code == 0)
                throw std::runtime_error("Network error: refused");
            throw ApiException(QStringLiteral("Failed to load XP summary"), code);
            co_return XpSummary();
        }(status);
    };
    calls.badges = &failingBadges;
    calls.history = [](QString, int) -> QCoro::Task<XpHistoryPage> {
        return []() -> QCoro::Task<XpHistoryPage> { co_return XpHistoryPage(); }();
    };
    XpScreenModel model(calls);
    // The failure does not come out of load(); it is turned into a text in the model. Both loading
    // flags must be down afterwards, or the screen would go on showing that it is busy.
    QVERIFY(runTask(model.load()).ok());
    QTEST(model.error().value_or(QString()), "error");
    QVERIFY(!model.loading());
    QVERIFY(!model.historyLoading());
}

namespace {

// A task starts running at once, so the counter goes up as soon as the cache calls the loader,
// before anyone awaits it. The gate and the counter are used through pointers and must outlive the
// task; the answer is copied into it.
QCoro::Task<ActivityStats> gatedStats(Gate *gate, int *calls, ActivityStats answer)
{
    ++*calls;
    co_await qCoro(gate, &Gate::opened);
    co_return answer;
}

} // namespace

void TestProfileRules::statsCacheTtlAndSharing()
{
    qint64 now = 0;
    // The cache reads the time through this function, so the test moves the clock by assigning to
    // now, in microseconds.
    ProfileStatsCache cache([&now] { return now; });
    Gate gate;
    int calls = 0;
    const ActivityStats figures {3, 2, 1};
    auto loader = [&] { return gatedStats(&gate, &calls, figures); };

    // Two callers while one request runs share it.
    auto first = cache.get(1, loader);
    auto second = cache.get(1, loader);
    QCOMPARE(calls, 1);
    QVERIFY(cache.isInFlight(1));
    // The timer fires only when the event loop turns, which happens inside runTask; the request is
    // therefore still open when the checks above run.
    QTimer::singleShot(0, &gate, &Gate::open);
    QCOMPARE(runTask(std::move(first)).get(), figures);
    QCOMPARE(runTask(std::move(second)).get(), figures);
    QVERIFY(!cache.isInFlight(1));

    // Fresh until exactly 300 s have passed.
    now = ProfileStatsCache::ttlMicros - 1;
    // The gate stays shut here. This call can finish only because the figures come from the cache
    // without waiting for the loader.
    QCOMPARE(runTask(cache.get(1, loader)).get(), figures);
    QCOMPARE(calls, 1);
    now = ProfileStatsCache::ttlMicros;
    QVERIFY(!cache.fresh(1));
    // The stored figures have expired, so the loader runs a second time and the gate has to be
    // opened again.
    auto third = cache.get(1, loader);
    QCOMPARE(calls, 2);
    QTimer::singleShot(0, &gate, &Gate::open);
    QCOMPARE(runTask(std::move(third)).get(), figures);
}

void TestProfileRules::statsCacheInvalidateDuringFlight()
{
    ProfileStatsCache cache([] { return qint64(0); });
    Gate gate;
    int calls = 0;
    auto loader = [&] { return gatedStats(&gate, &calls, ActivityStats {1, 1, 1}); };
    auto running = cache.get(5, loader);
    // Invalidating does not cancel the request that is under way, nor does it make the next caller
    // start another: the count stays at 1 and both callers get the same figures.
    cache.invalidate(5);
    // A forced load while the request runs joins it.
    auto forced = cache.get(5, loader);
    QCOMPARE(calls, 1);
    QTimer::singleShot(0, &gate, &Gate::open);
    QCOMPARE(runTask(std::move(running)).get(), (ActivityStats {1, 1, 1}));
    QCOMPARE(runTask(std::move(forced)).get(), (ActivityStats {1, 1, 1}));
    // The shared answer is kept as fresh, even though the entry was invalidated while it was on
    // its way.
    QVERIFY(cache.fresh(5).has_value());
}

void TestProfileRules::statsCacheDoesNotKeepFailures()
{
    ProfileStatsCache cache([] { return qint64(0); });
    int calls = 0;
    auto failing = [&calls]() -> QCoro::Task<ActivityStats> {
        ++calls;
        return []() -> QCoro::Task<ActivityStats> {
            throw std::runtime_error("HTTP 500");
            co_return ActivityStats();
        }();
    };
    // After a failure the cache must hold neither a value nor a running request. A leftover entry
    // would hand the old failure to the next caller; here the second get calls the loader again,
    // so the count reaches 2.
    QVERIFY(!runTask(cache.get(2, failing)).ok());
    QVERIFY(!cache.fresh(2));
    QVERIFY(!cache.isInFlight(2));
    QVERIFY(!runTask(cache.get(2, failing)).ok());
    QCOMPARE(calls, 2);
}

// The macro creates the application object that the zero-delay timers need and runs the slots in
// the order they are declared. The include after it is required because classes with Q_OBJECT are
// defined in this source file.
QTEST_MAIN(TestProfileRules)
#include "test_profile_rules.moc"
