// The pure rules of the social area as tables: answer readers, avatar addresses and default
// pictures, notification targets, sentences and times, the level ring and the header's text scale.

#include "app/social/app_notification.h"
#include "app/social/avatar_images.h"
#include "app/social/follow_page.h"
#include "app/social/follow_result.h"
#include "app/social/level_ring_painter.h"
#include "app/social/notification_page.h"
#include "app/social/notification_texts.h"
#include "app/social/page_header_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <ctime>
#include <limits>

using namespace navro;

// Lets resolveAvatar_data use std::optional<QString> as a column type, so a row can hold "no
// value" apart from an empty text. The macro specialises a Qt template and has to stand outside
// any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object instead of
// an error. A typing slip in a row's JSON therefore behaves like "{}" and shows up as wrong
// defaults further on.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Written without a closing slash: the expected addresses below have exactly one slash between
// this root and "public/upload".
const QString root = QStringLiteral("https://api.navro.test");

} // namespace

// Qt Test finds the tests through the private slots and pairs each one with the slot of the same
// name ending in _data, if there is one. The _data slot runs first, then the test runs once per
// row, so a new row needs no other change. A renamed test needs its _data slot renamed too.
class TestSocialRules : public QObject
{
    Q_OBJECT

private slots:
    void followResult_data();
    void followResult();
    void followPageSkipsUnreadableRows();
    void notificationReader_data();
    void notificationReader();
    void resolveAvatar_data();
    void resolveAvatar();
    void seedHash_data();
    void seedHash();
    void initialsTile();
    void target_data();
    void target();
    void message_data();
    void message();
    void time_data();
    void time();
    void timeKeepsTheServiceDate();
    void ringSweep_data();
    void ringSweep();
    void ringRepaint();
    void headerTextScale_data();
    void headerTextScale();
};

// The columns hold the expected values, and newRow takes the cells in the order of addColumn. The
// cells must have the exact column types, hence qint64(5) and not 5.
void TestSocialRules::followResult_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("following");
    QTest::addColumn<qint64>("followers");
    QTest::addColumn<bool>("hasViewer");
    QTest::addColumn<qint64>("viewerFollowing");
    // The answer may sit inside "data". The four counts differ, so mixing up the two blocks or
    // their fields shows: followers must be 5 from counts, and the viewer's following 9 from
    // viewer_counts.
    QTest::newRow("inside data") << R"({"success":true,"data":{"is_following":true,
        "counts":{"followers":5,"following":"3"},"viewer_counts":{"followers":1,"following":9}}})"
                                 << true << qint64(5) << true << qint64(9);
    // Without a "data" object the same fields are read from the top level. No viewer_counts means
    // the flag stays false and the number 0.
    QTest::newRow("at the top") << R"({"is_following":true,"counts":{"followers":5}})" << true
                                << qint64(5) << false << qint64(0);
    // The number 1 is not taken for the JSON value true.
    QTest::newRow("1 is not following")
        << R"({"is_following":1})" << false << qint64(0) << false << qint64(0);
    // A list or a text where an object belongs counts as absent: hasViewer is false although the
    // key viewer_counts is there.
    QTest::newRow("wrong kinds") << R"({"data":{"is_following":"yes","counts":[1,2],
        "viewer_counts":"x"}})" << false
                                 << qint64(0) << false << qint64(0);
    QTest::newRow("unreadable count text") << R"({"counts":{"followers":"many","following":null}})"
                                           << false << qint64(0) << false << qint64(0);
    // The followers count of -4 comes through unclamped, unlike a page's limit or unread number,
    // which become 0 when negative.
    QTest::newRow("negative and huge pass as given")
        << R"({"counts":{"followers":-4,"following":9007199254740993}})" << false << qint64(-4)
        << false << qint64(0);
}

// QFETCH looks a column up by the variable's name and type, so these declarations must match the
// table above.
void TestSocialRules::followResult()
{
    QFETCH(QString, json);
    QFETCH(bool, following);
    QFETCH(qint64, followers);
    QFETCH(bool, hasViewer);
    QFETCH(qint64, viewerFollowing);
    const FollowResult r = FollowResult::fromJson(object(json.toUtf8().constData()));
    QCOMPARE(r.isFollowing, following);
    QCOMPARE(r.counts.followers, followers);
    // The flag is what separates absent viewer counts from counts that are really zero, since
    // viewerCounts.following is 0 in both cases.
    QCOMPARE(r.hasViewerCounts, hasViewer);
    QCOMPARE(r.viewerCounts.following, viewerFollowing);
}

// One bad row must not cost the whole list: rows that cannot be read are dropped and the others
// keep their order.
void TestSocialRules::followPageSkipsUnreadableRows()
{
    // Of the four entries, 7 is no object and the third has neither a readable id nor a readable
    // username, which leaves bob and carol.
    const FollowPage page = FollowPage::fromJson(object(R"({"data":{"users":[
        {"id":2,"username":"bob","is_following":true}, 7, {"id":"x","username":[]},
        {"id":3,"username":"carol"}], "counts":{"followers":12,"following":4},"limit":"25"}})"));
    QCOMPARE(page.users.size(), 2);
    QCOMPARE(page.users.at(0).username, QStringLiteral("bob"));
    QCOMPARE(page.users.at(1).id, qint64(3));
    // The extra parentheses keep the comma between 12 and 4 from splitting the macro's arguments.
    QCOMPARE(page.counts, (FollowCounts {12, 4}));
    // The limit arrives as the text "25" and is still read as a number.
    QCOMPARE(page.limit, qint64(25));
    // A text in place of the user list is tolerated, and the negative limit -3 turns into 0.
    QCOMPARE(FollowPage::fromJson(object(R"({"users":"none","limit":-3})")).limit, qint64(0));
}

// Fixes the defaults a notification falls back to, field by field: id 0, type "unknown", not read,
// and no date, action or actor.
void TestSocialRules::notificationReader_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("hasCreated");
    QTest::addColumn<bool>("hasAction");
    QTest::addColumn<bool>("hasActor");
    // The id is the text "4" and must come out as the number 4.
    QTest::newRow("full") << R"({"id":"4","type":"reply","is_read":true,
        "created":"2026-05-01 10:00:00","action_id":12,"actor":{"id":3,"name":"Carol"}})"
                          << qint64(4) << "reply" << true << true << true << true;
    QTest::newRow("empty object") << "{}" << qint64(0) << "unknown" << false << false << false
                                  << false;
    // Each key is present with a kind the reader does not accept; the text "true", for one, does
    // not mark the notification read. No column looks at icon and body, which here merely must not
    // upset the rest.
    QTest::newRow("wrong kinds") << R"({"id":null,"type":5,"is_read":"true","created":17,
        "action_id":"abc","actor":"carol","icon":3,"body":false})"
                                 << qint64(0) << "unknown" << false << false << false << false;
    // A date that cannot be parsed leaves created empty without spoiling its neighbours: the
    // numeral text "31" still counts as an action id.
    QTest::newRow("unparsable date") << R"({"created":"yesterday","action_id":"31"})" << qint64(0)
                                     << "unknown" << false << false << true << false;
}

void TestSocialRules::notificationReader()
{
    QFETCH(QString, json);
    QFETCH(qint64, id);
    QFETCH(QString, type);
    QFETCH(bool, read);
    QFETCH(bool, hasCreated);
    QFETCH(bool, hasAction);
    QFETCH(bool, hasActor);
    const AppNotification n = AppNotification::fromJson(object(json.toUtf8().constData()));
    QCOMPARE(n.id, id);
    QCOMPARE(n.type, type);
    QCOMPARE(n.isRead, read);
    QCOMPARE(n.created.has_value(), hasCreated);
    QCOMPARE(n.actionId.has_value(), hasAction);
    QCOMPARE(n.actor.has_value(), hasActor);

    // This part uses no column, so it simply repeats with each row. The entry "x" is skipped,
    // has_more is the number 1 and not true, and the unread text "-2" is raised to 0.
    const NotificationPage page = NotificationPage::fromJson(object(
        R"({"data":{"notifications":[{"id":1}, "x", {"id":2}],"has_more":1,"unread":"-2"}})"));
    QCOMPARE(page.items.size(), 2);
    QVERIFY(!page.hasMore);
    QCOMPARE(page.unread, qint64(0));
}

// An expected value of none means there is no picture to load, which is different from an address
// that is an empty text.
void TestSocialRules::resolveAvatar_data()
{
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<QString>("serverRoot");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    // Shortens the rows: wraps a literal as a present value, so t("") is an empty text while none
    // is no value at all.
    auto t = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
    QTest::newRow("no value") << none << root << none;
    QTest::newRow("empty") << t("") << root << none;
    QTest::newRow("blanks") << t("   ") << root << none;
    QTest::newRow("null") << t("null") << root << none;
    // The names default.png and avatar.png stand for "no picture of one's own". They are
    // recognised after trimming and by the last part of the path, even in a full address on
    // another host.
    QTest::newRow("default.png") << t("default.png") << root << none;
    QTest::newRow("avatar.png") << t(" avatar.png ") << root << none;
    QTest::newRow("path to default") << t("public/upload/avatar/default.png") << root << none;
    QTest::newRow("url to avatar.png") << t("https://cdn.test/x/avatar.png") << root << none;
    // The comparison with the default names is case-sensitive, so Default.png is treated as an
    // ordinary upload.
    QTest::newRow("capital Default.png is a file")
        << t("Default.png") << root << t("https://api.navro.test/public/upload/avatar/Default.png");
    QTest::newRow("bare name") << t("a1.png") << root
                               << t("https://api.navro.test/public/upload/avatar/a1.png");
    QTest::newRow("one leading slash")
        << t("/a1.png") << root << t("https://api.navro.test/public/upload/avatar/a1.png");
    // Just one leading slash is taken off before the avatar folder is put in front: "//a1.png"
    // becomes "/a1.png", and the joined address keeps a double slash.
    QTest::newRow("two leading slashes")
        << t("//a1.png") << root << t("https://api.navro.test/public/upload/avatar//a1.png");
    // A path that already begins with public/upload is joined to the root as it is. Adding the
    // avatar folder here would double it, and would misplace the post picture in the next row.
    QTest::newRow("upload path") << t("public/upload/avatar/x.jpg") << root
                                 << t("https://api.navro.test/public/upload/avatar/x.jpg");
    QTest::newRow("upload path with slash") << t("/public/upload/post/x.jpg") << root
                                            << t("https://api.navro.test/public/upload/post/x.jpg");
    QTest::newRow("https trimmed")
        << t("  https://cdn.test/p.png ") << root << t("https://cdn.test/p.png");
    QTest::newRow("http kept") << t("http://cdn.test/p.png") << root << t("http://cdn.test/p.png");
    const QString google = googlePhotoHostPrefix + QStringLiteral("/a/");
    // Pads the address to exactly 64 characters whatever the length of the prefix, as long as the
    // prefix with "/a/" is itself no longer than that.
    const QString at64 = google + QString(64 - google.size(), QLatin1Char('x'));
    // The edge between the two cases: a Google photo address of 64 characters gives no picture,
    // and one more character makes it a real one that is kept unchanged.
    QTest::newRow("google photo of 64") << std::optional<QString>(at64) << root << none;
    QTest::newRow("google photo of 65") << std::optional<QString>(at64 + QLatin1Char('y')) << root
                                        << std::optional<QString>(at64 + QLatin1Char('y'));
    // A relative name cannot become an address without a server root, so the result is none and
    // not a half-built address. A full address does not need the root.
    QTest::newRow("relative without root") << t("a1.png") << QString() << none;
    QTest::newRow("absolute without root")
        << t("https://cdn.test/p.png") << QString() << t("https://cdn.test/p.png");
}

void TestSocialRules::resolveAvatar()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(QString, serverRoot);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(resolveAvatarUrl(value, serverRoot), expected);
}

// The position is the index in defaultAvatarAssets(). These rows pin which picture a given person
// gets, so changing the hash or the order of the assets changes pictures and fails here.
void TestSocialRules::seedHash_data()
{
    QTest::addColumn<QVariant>("seed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    // An id may arrive as a number or as text, and both forms must choose the same picture: 42 and
    // "42" give position 2, -7 and "-7" give position 3.
    QTest::newRow("integer 42") << QVariant(qint64(42)) << "x" << 2;
    QTest::newRow("text 42") << QVariant(QStringLiteral("42")) << "x" << 2;
    QTest::newRow("integer -7") << QVariant(-7) << "x" << 3;
    QTest::newRow("text -7") << QVariant(QStringLiteral("-7")) << "x" << 3;
    // With neither a seed nor a usable name the first picture is taken.
    QTest::newRow("no seed, blank name") << QVariant() << "   " << 0;
    // The lowest 64-bit integer has no positive counterpart, so plainly negating it would
    // overflow. The row makes sure it still leads to a valid position.
    QTest::newRow("lowest integer") << QVariant(std::numeric_limits<qint64>::min()) << "" << 3;
}

void TestSocialRules::seedHash()
{
    QFETCH(QVariant, seed);
    QFETCH(QString, name);
    QFETCH(int, position);
    QCOMPARE(defaultAvatarAsset(seed, name), defaultAvatarAssets().at(position));
    // A text seed that is no numeral hashes the same in every call (and every run).
    QCOMPARE(avatarSeedHash(QStringLiteral("alice"), QString()),
        avatarSeedHash(QStringLiteral("alice"), QStringLiteral("other")));
    // Without a seed the name takes its place after trimming, so " alice " hashes like the seed
    // "alice". When there is a seed, as above, the name has no say.
    QCOMPARE(avatarSeedHash(QVariant(), QStringLiteral(" alice ")),
        avatarSeedHash(QStringLiteral("alice"), QString()));
}

// A blank name has the fixed hue 0, which makes the tile's background predictable enough to
// compare.
void TestSocialRules::initialsTile()
{
    const QPixmap tile = initialsAvatarTile(QStringLiteral("  "), QSize(40, 30));
    QCOMPARE(tile.size(), QSize(40, 30));
    QCOMPARE(initialsAvatarHue(QStringLiteral("  ")), 0);
    const QColor corner = tile.toImage().pixelColor(0, 0);
    // Both sides go through rgb(): a QColor made from HSL and one read from a pixel are unequal as
    // QColor objects even when the shade is the same. The corner is used because the background
    // must reach it.
    QCOMPARE(corner.rgb(), QColor::fromHslF(0.0f, 0.34f, 0.30f).rgb());
    // A hue is an angle, from 0 up to but not including 360.
    QVERIFY(initialsAvatarHue(QStringLiteral("alice")) >= 0
        && initialsAvatarHue(QStringLiteral("alice")) < 360);
    QCOMPARE(defaultAvatarImage(QStringLiteral("alice"), QSize(88, 88), 42).size(), QSize(88, 88));
    // A size with no width gives a null pixmap, which callers can test for.
    QVERIFY(initialsAvatarTile(QStringLiteral("x"), QSize(0, 10)).isNull());
}

void TestSocialRules::target_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("target");
    // The targets are stored as int, so the enum needs no metatype of its own and a failing
    // comparison prints numbers.
    const int discussion = int(NotificationTarget::discussion);
    const int profile = int(NotificationTarget::profile);
    const int request = int(NotificationTarget::request);
    const int none = int(NotificationTarget::none);
    // A discussion can be opened only when action_id names the post; without it a comment leads
    // nowhere.
    QTest::newRow("comment with post") << R"({"type":"comment","action_id":5})" << discussion;
    QTest::newRow("comment without post") << R"({"type":"comment"})" << none;
    QTest::newRow("reply") << R"({"type":"reply","action_id":5})" << discussion;
    // A mention goes to a profile even though it carries an action_id, unlike a comment or reply
    // with the same id.
    QTest::newRow("mention") << R"({"type":"mention","action_id":5})" << profile;
    // An actor alone is not enough for a challenge, while the follow in the next row is content
    // with it.
    QTest::newRow("challenge without id") << R"({"type":"challenge","actor":{"id":2}})" << none;
    QTest::newRow("follow with actor only") << R"({"type":"follow","actor":{"id":2}})" << profile;
    QTest::newRow("follow with nothing") << R"({"type":"follow"})" << none;
    QTest::newRow("request_failed") << R"({"type":"request_failed"})" << request;
    // A type that is not listed by name still counts as a request when it begins with "request_".
    // Requests need neither an id nor an actor.
    QTest::newRow("request prefix") << R"({"type":"request_archived"})" << request;
    QTest::newRow("unknown") << R"({"type":"party"})" << none;
    QTest::newRow("case matters") << R"({"type":"Comment","action_id":5})" << none;
}

// The JSON goes through the real reader, so the rows also cover how absent fields reach the choice
// of target.
void TestSocialRules::target()
{
    QFETCH(QString, json);
    QFETCH(int, target);
    QCOMPARE(int(notificationTarget(AppNotification::fromJson(object(json.toUtf8().constData())))),
        target);
}

void TestSocialRules::message_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("sentence");
    // A body sent by the service comes before any built sentence and is passed on unchanged,
    // markup included. An empty body counts as none.
    QTest::newRow("body wins") << R"({"type":"comment","body":"Hello <b>there</b>"})"
                               << "Hello <b>there</b>";
    QTest::newRow("empty body ignored") << R"({"type":"reply","body":"","actor":{"name":"Ann"}})"
                                        << "Ann replied to you";
    // The actor is called by name, then by username when the name is empty, and "Someone" when
    // there is no actor.
    QTest::newRow("follow by username")
        << R"({"type":"follow","actor":{"name":"","username":"zed"}})"
        << "zed started following you";
    QTest::newRow("no actor") << R"({"type":"discussion"})"
                              << "Someone commented on your post";
    // The types are easily confused: "comment" speaks of a reply to your comment, while
    // "discussion" above speaks of a comment on your post.
    QTest::newRow("comment") << R"({"type":"comment","actor":{"name":"A"}})"
                             << "A replied to your comment";
    QTest::newRow("mention") << R"({"type":"mention","actor":{"name":"A"}})"
                             << "A mentioned you";
    QTest::newRow("friend request") << R"({"type":"friend_request","actor":{"name":"A"}})"
                                    << "A sent you a friend request";
    QTest::newRow("challenge") << R"({"type":"challenge","actor":{"name":"A"}})"
                               << "A challenged you";
    // For requests the icon field carries the title shown in quotes. When it is absent or empty,
    // as in later rows, the word "Content" is used.
    QTest::newRow("done") << R"({"type":"request_done","icon":"Dune"})"
                          << "Great news! \"Dune\" is now available to watch.";
    QTest::newRow("completed") << R"({"type":"request_completed"})"
                               << "Great news! \"Content\" is now available to watch.";
    QTest::newRow("declined") << R"({"type":"request_declined","icon":"X"})"
                              << "Your request for \"X\" was declined.";
    QTest::newRow("failed without name") << R"({"type":"request_failed","icon":""})"
                                         << "Processing failed for \"Content\".";
    QTest::newRow("approved") << R"({"type":"request_approved","icon":"X"})"
                              << "Your request for \"X\" has been approved.";
    QTest::newRow("processing") << R"({"type":"request_processing","icon":"X"})"
                                << "We are currently processing \"X\".";
    // A request type without a sentence of its own is shown as its name with the underscores
    // turned into spaces.
    QTest::newRow("other request type") << R"({"type":"request_on_hold_now"})"
                                        << "request on hold now";
    QTest::newRow("missing type") << "{}"
                                  << "unknown";
}

void TestSocialRules::message()
{
    QFETCH(QString, json);
    QFETCH(QString, sentence);
    const AppNotification n = AppNotification::fromJson(object(json.toUtf8().constData()));
    QCOMPARE(notificationMessage(n), sentence);
    // Marking read keeps the sentence.
    QCOMPARE(notificationMessage(n.asRead()), sentence);
}

// Units are rounded down and never up: 59 min 59 s is 3599 s and stays "59m ago", and 23 h 59 min
// stays "23h ago". From exactly seven days, 604800 s, the date takes over, so March 10 gives "Mar
// 3". A time in the future reads "Just now".
void TestSocialRules::time_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    QTest::newRow("59 s") << qint64(59) << "Just now";
    QTest::newRow("future") << qint64(-300) << "Just now";
    QTest::newRow("61 s") << qint64(61) << "1m ago";
    QTest::newRow("59 min") << qint64(59 * 60 + 59) << "59m ago";
    QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23h ago";
    QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << "6d ago";
    QTest::newRow("exactly 7 d") << qint64(7 * 86400) << "Mar 3";
}

void TestSocialRules::time()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    // A fixed present keeps the rows independent of the day they run. Midday also leaves room for
    // a clock change within the week: an hour more or less does not move the date.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    QCOMPARE(formatNotificationTime(now.addSecs(-secondsAgo), now), text);
    QCOMPARE(formatNotificationTime(std::nullopt, now), QString());
}

// A week-old time read as UTC shows its own date, whatever the computer's time zone (here one
// east of UTC, where 23:30 UTC is already the next day). The experience history shows the same.
void TestSocialRules::timeKeepsTheServiceDate()
{
    // qgetenv gives a null array when TZ is not set and an empty one when it is set to nothing.
    // The restoring step below relies on that difference.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Colombo");
    // The C library takes up the new TZ with this call, so it is needed after the change and again
    // after the restoring.
    tzset();
    // 23:30 UTC on March 1 is 05:00 on March 2 in Colombo, so a conversion to local time would
    // show "Mar 2". The gap to now is over eight days, which is enough for a date.
    const QDateTime created(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC);
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // The text is taken while the other zone is in force, but compared after TZ is restored: a
    // failing QCOMPARE returns from the function at once and would leave the zone changed for the
    // tests that follow.
    const QString shown = formatNotificationTime(created, now);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QCOMPARE(shown, QStringLiteral("Mar 1"));
}

void TestSocialRules::ringSweep_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("degrees");
    QTest::newRow("half") << 0.5 << 180.0;
    QTest::newRow("above one") << 1.5 << 360.0;
    QTest::newRow("below zero") << -0.2 << 0.0;
    QTest::newRow("not a number") << std::nan("") << 360.0;
}

void TestSocialRules::ringSweep()
{
    QFETCH(double, progress);
    QFETCH(double, degrees);
    QCOMPARE(LevelRingPainter::sweepDegrees(progress), degrees);
}

void TestSocialRules::ringRepaint()
{
    const LevelRingPainter a(0.5, false);
    QVERIFY(!LevelRingPainter(0.5, false).shouldRepaint(a));
    QVERIFY(LevelRingPainter(0.6, false).shouldRepaint(a));
    QVERIFY(LevelRingPainter(0.5, true).shouldRepaint(a));
    // NaN is unequal to itself, so two painters that both hold it count as different and ask for a
    // repaint.
    QVERIFY(
        LevelRingPainter(std::nan(""), false).shouldRepaint(LevelRingPainter(std::nan(""), false)));

    // 88 x 40: a ring of radius 18 centred in the area; nothing is drawn outside it.
    QImage image(88, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so without this the check for alpha 0 outside the
    // ring would mean nothing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    LevelRingPainter(1.0, true).paint(p, QSizeF(88, 40));
    // Painting must be finished before the pixels are read.
    p.end();
    // The centre is at (44, 20), so the top of the ring lies at y = 20 - 18 = 2. The next check
    // reads x = 44 - 18 - 4 = 22, four pixels beyond the ring's left edge at 26.
    QVERIFY(image.pixelColor(44, 40 - 20 - 18).alpha() > 0); // top of the ring
    QCOMPARE(image.pixelColor(44 - 18 - 4, 20).alpha(), 0); // left of it
    QVERIFY(image.pixelColor(44, 2).red() > image.pixelColor(44, 2).blue()); // amber at max level
}

// A scale below 1 is raised to 1, one inside the range passes unchanged, and 2.0 is brought down
// to about 1.32.
void TestSocialRules::headerTextScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("clamped");
    QTest::newRow("below one") << 0.8 << 1.0;
    QTest::newRow("within") << 1.2 << 1.2;
    QTest::newRow("two") << 2.0 << 1.3215859030837005;
}

void TestSocialRules::headerTextScale()
{
    QFETCH(double, scale);
    QFETCH(double, clamped);
    // QCOMPARE allows doubles a tiny relative difference, about one part in 10^12, so the long
    // expected value needs nearly all its digits.
    QCOMPARE(PageHeaderBar::clampedTextScale(scale), clamped);
}

// Supplies main() with an application object, which the QPixmap tests need. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSocialRules)
#include "test_social_rules.moc"
