// The post display rules and the card rules as tables: image and avatar addresses, the three age
// formatters (with future times), the author colour, the verified badge and the owner rule, and
// the reaction transitions.

#include "app/community/post_card_rules.h"
#include "app/community/post_display_rules.h"
#include "app/community/reaction_state.h"
#include "app/core/records/format_error.h"
#include "app/core/records/user.h"

#include <QJsonDocument>
#include <QTest>

using namespace navro;
using namespace navro::community;

namespace {

// Checks pure functions of the post and card rules by feeding them fixed inputs and comparing the
// results exactly. Qt Test runs a slot named with the suffix _data first, then calls the matching
// test slot once for each row, where QFETCH picks the values up by column name. The test slots
// build a small post, viewer or reaction state from the row and pass it on, so no service, clock
// or window takes part and the rows don't depend on each other. The only thing shared is this base
// address, which is passed to the URL rules as an argument and also used to build their expected
// results.
const QString root = QStringLiteral("https://api.navro.test");

// Puts the same text in both the image and the avatar field, so one table row can show where the
// two URL rules agree and where they part.
CommunityPost withImage(const std::optional<QString> &image)
{
    CommunityPost post;
    post.image = image;
    post.avatar = image;
    return post;
}

} // namespace

// A new row must give its values in the order of the addColumn calls and with exactly the declared
// types, as Qt Test checks the type of each value against its column. That is why the tables spell
// out qint64(0) or std::optional<QString>() instead of a plain 0 or std::nullopt.
class TestCommunityRules : public QObject
{
    Q_OBJECT

private slots:
    void uploadUrls_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("absent") << std::optional<QString>() << QString() << QString();
        // A present but empty value gives an empty address just like an absent one, not the bare
        // base address or a directory.
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString() << QString();
        QTest::newRow("https") << std::optional<QString>(QStringLiteral("https://cdn.x/a.jpg"))
                               << QStringLiteral("https://cdn.x/a.jpg")
                               << QStringLiteral("https://cdn.x/a.jpg");
        QTest::newRow("http") << std::optional<QString>(QStringLiteral("http://cdn.x/a.jpg"))
                              << QStringLiteral("http://cdn.x/a.jpg")
                              << QStringLiteral("http://cdn.x/a.jpg");
        // This row and the next differ only in the leading slash. Both must end up with exactly
        // one slash between the base address, which has none at its end, and the path.
        QTest::newRow("slash upload path")
            << std::optional<QString>(QStringLiteral("/public/upload/post/a.jpg"))
            << root + QStringLiteral("/public/upload/post/a.jpg")
            << root + QStringLiteral("/public/upload/post/a.jpg");
        QTest::newRow("upload path")
            << std::optional<QString>(QStringLiteral("public/upload/x/a.jpg"))
            << root + QStringLiteral("/public/upload/x/a.jpg")
            << root + QStringLiteral("/public/upload/x/a.jpg");
        // Only a name without the upload path depends on the kind of picture: the image goes under
        // post/ and the avatar under avatar/.
        QTest::newRow("bare name") << std::optional<QString>(QStringLiteral("a.jpg"))
                                   << root + QStringLiteral("/public/upload/post/a.jpg")
                                   << root + QStringLiteral("/public/upload/avatar/a.jpg");
        // Just one leading slash is taken off. "//a.jpg" becomes "/a.jpg", which is not an upload
        // path, so it is put behind the directory and the double slash stays in the result.
        QTest::newRow("one slash only") << std::optional<QString>(QStringLiteral("//a.jpg"))
                                        << root + QStringLiteral("/public/upload/post//a.jpg")
                                        << root + QStringLiteral("/public/upload/avatar//a.jpg");
    }
    void uploadUrls()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, image);
        QFETCH(QString, avatar);
        QCOMPARE(postImageUrl(withImage(value), root), image);
        QCOMPARE(postAvatarUrl(withImage(value), root), avatar);
    }

    // Every age formatter over the same offsets (seconds before now; negative = future).
    void ageFormatters_data()
    {
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("home");
        // Must be the same moment as in ageFormatters(), which passes it to the formatters. The
        // offsets below are counted from here, so changing one of the two alone would shift the
        // ages.
        const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC);
        auto ago = [&](qint64 s) { return now.addSecs(-s); };
        // A creation time three minutes ahead of now, as a clock difference could give, is shown
        // as the youngest age and not as a negative number.
        QTest::newRow("future") << ago(-180) << QStringLiteral("0 minutes ago")
                                << QStringLiteral("now") << QStringLiteral("Just now");
        QTest::newRow("30 s") << ago(30) << QStringLiteral("0 minutes ago") << QStringLiteral("now")
                              << QStringLiteral("Just now");
        QTest::newRow("59 min") << ago(59 * 60) << QStringLiteral("59 minutes ago")
                                << QStringLiteral("59m") << QStringLiteral("59m ago");
        // The long form has no singular, so "1 hours ago" and "1 days ago" are the expected texts.
        QTest::newRow("1 h") << ago(3600) << QStringLiteral("1 hours ago") << QStringLiteral("1h")
                             << QStringLiteral("1h ago");
        QTest::newRow("25 h") << ago(25 * 3600) << QStringLiteral("1 days ago")
                              << QStringLiteral("1d") << QStringLiteral("1d ago");
        QTest::newRow("7 d") << ago(7 * 86400) << QStringLiteral("7 days ago")
                             << QStringLiteral("7d") << QStringLiteral("7d ago");
        // Ages are cut down to whole days: 687600 s / 86400 is about 7.96 and counts as 7, so the
        // relative form lasts until a full eighth day has passed.
        QTest::newRow("7 d 23 h") << ago(7 * 86400 + 23 * 3600) << QStringLiteral("7 days ago")
                                  << QStringLiteral("7d") << QStringLiteral("7d ago");
        // 8 days before 20 March: the 12th.
        QTest::newRow("8 d") << ago(8 * 86400) << QStringLiteral("12/3/2025")
                             << QStringLiteral("3/12/2025") << QStringLiteral("12/3");
        // With day and month different, the row tells the three date forms apart: day/month/year
        // for the post, month/day/year for the card, and day/month for the home card, which leaves
        // the year out even for a date in another year.
        QTest::newRow("a year") << QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC)
                                << QStringLiteral("5/3/2024") << QStringLiteral("3/5/2024")
                                << QStringLiteral("5/3");
    }
    void ageFormatters()
    {
        QFETCH(QDateTime, created);
        QFETCH(QString, post);
        QFETCH(QString, card);
        QFETCH(QString, home);
        const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC);
        QCOMPARE(formatPostAge(created, now), post);
        QCOMPARE(formatCardAge(created, now), card);
        QCOMPARE(formatHomeCardAge(created, now), home);
    }

    void authorColour_data()
    {
        QTest::addColumn<std::optional<QString>>("color");
        QTest::addColumn<QRgb>("argb");
        // The fallback colour, expected for an absent value and for text that can't be read as a
        // colour.
        const QRgb violet = 0xFF8B5CF6u;
        QTest::newRow("absent") << std::optional<QString>() << violet;
        QTest::newRow("hex") << std::optional<QString>(QStringLiteral("#22C55E")) << 0xFF22C55Eu;
        QTest::newRow("word") << std::optional<QString>(QStringLiteral("green")) << violet;
        QTest::newRow("empty") << std::optional<QString>(QString()) << violet;
        QTest::newRow("0x with alpha")
            << std::optional<QString>(QStringLiteral("0x8011AA22")) << 0x8011AA22u;
        // Plain digits are read as a decimal ARGB number: 4278190335 is 0xFF0000FF, opaque blue.
        QTest::newRow("decimal") << std::optional<QString>(QStringLiteral("4278190335"))
                                 << 0xFF0000FFu;
        QTest::newRow("bad hex digits")
            << std::optional<QString>(QStringLiteral("#GG0000")) << violet;
        // One hex digit more than 32 bits can hold. The value must fall back to violet instead of
        // being cut to its lower 32 bits, which would give opaque white.
        QTest::newRow("too large")
            << std::optional<QString>(QStringLiteral("0x1FFFFFFFF")) << violet;
    }
    void authorColour()
    {
        QFETCH(std::optional<QString>, color);
        QFETCH(QRgb, argb);
        CommunityPost post;
        post.color = color;
        // rgba() keeps the alpha channel, whereas rgb() would report it as opaque and the
        // 0x8011AA22 row could not match.
        QCOMPARE(authorColor(post).rgba(), argb);
    }

    void badgeAndOwner_data()
    {
        QTest::addColumn<std::optional<QString>>("postType");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<qint64>("viewerId"); // 0 = signed out
        QTest::addColumn<std::optional<QString>>("viewerType");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("owner");
        using S = std::optional<QString>;
        const S admin(QStringLiteral("admin"));
        QTest::newRow("plain, signed out") << S() << false << qint64(0) << S() << false << false;
        QTest::newRow("admin post") << admin << false << qint64(0) << S() << true << false;
        // The account type is compared with case, so "Admin" earns no badge.
        QTest::newRow("Admin capital")
            << S(QStringLiteral("Admin")) << false << qint64(9) << S() << false << false;
        QTest::newRow("verified flag") << S() << true << qint64(0) << S() << true << false;
        // The post itself carries no account type here. The badge comes from the viewer's own
        // type, which counts because viewer 7 wrote the post; the next row has an admin viewer
        // with id 8 and gets no badge.
        QTest::newRow("own admin") << S() << false << qint64(7) << admin << true << true;
        QTest::newRow("other admin viewer") << S() << false << qint64(8) << admin << false << false;
        QTest::newRow("own regular") << S() << false << qint64(7) << S() << false << true;
    }
    void badgeAndOwner()
    {
        QFETCH(std::optional<QString>, postType);
        QFETCH(bool, verified);
        QFETCH(qint64, viewerId);
        QFETCH(std::optional<QString>, viewerType);
        QFETCH(bool, badge);
        QFETCH(bool, owner);
        CommunityPost post;
        // The author id that the viewer ids in the table are measured against: 7 is the owner, 8
        // and 9 are others.
        post.userId = 7;
        post.accountType = postType;
        post.isVerified = verified;
        std::optional<User> viewer;
        // Id 0 leaves the viewer empty, so the signed-out rows pass no user at all rather than a
        // user with id 0.
        if (viewerId) {
            viewer = User {};
            viewer->id = viewerId;
            viewer->accountType = viewerType;
        }
        QCOMPARE(showsVerifiedBadge(post, viewer), badge);
        QCOMPARE(isOwnPost(post, viewer), owner);
    }

    // The optimistic step: (reaction, likes, dislikes) + tap -> new state.
    void optimisticStep_data()
    {
        QTest::addColumn<QString>("current"); // "" = none
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("next");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<qint64>("dislikes");
        // Starting from 4 likes and 2 dislikes.
        QTest::newRow("none like") << ""
                                   << "like"
                                   << "like" << qint64(5) << qint64(2);
        QTest::newRow("like like") << "like"
                                   << "like"
                                   << "" << qint64(3) << qint64(2);
        // Changing sides moves both counts in one step: the old dislike is taken back, 2 - 1 = 1,
        // and the like is added, 4 + 1 = 5.
        QTest::newRow("down like") << "down"
                                   << "like"
                                   << "like" << qint64(5) << qint64(1);
        QTest::newRow("none down") << ""
                                   << "down"
                                   << "down" << qint64(4) << qint64(3);
        QTest::newRow("down down") << "down"
                                   << "down"
                                   << "" << qint64(4) << qint64(1);
        QTest::newRow("like down") << "like"
                                   << "down"
                                   << "down" << qint64(3) << qint64(3);
    }
    void optimisticStep()
    {
        QFETCH(QString, current);
        QFETCH(QString, tap);
        QFETCH(QString, next);
        QFETCH(qint64, likes);
        QFETCH(qint64, dislikes);
        // An empty cell becomes std::nullopt and not an empty string, since "no reaction" is an
        // absent value in the state.
        ReactionState state {4, 2, current.isEmpty() ? std::nullopt : std::optional(current)};
        const ReactionState after = state.toggled(tap);
        QCOMPARE(after.reaction.value_or(QString()), next);
        QCOMPARE(after.likes, likes);
        QCOMPARE(after.dislikes, dislikes);
    }

    // Starts from a state whose counts don't include the user's own like. Taking the like back
    // would give 0 - 1, so the count stays at 0, and a change to "down" still adds its dislike.
    void countsNeverGoBelowZero()
    {
        const ReactionState liked {0, 0, QStringLiteral("like")};
        QCOMPARE(liked.toggled(QStringLiteral("like")), (ReactionState {0, 0, std::nullopt}));
        QCOMPARE(
            liked.toggled(QStringLiteral("down")), (ReactionState {0, 1, QStringLiteral("down")}));
    }

    void answerApplied_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<qint64>("dislikes");
        QTest::addColumn<QString>("reaction");
        // Applied to 5 likes, 1 dislike, "like".
        QTest::newRow("full") << QByteArray(
            R"({"like_count":7,"dislike_count":0,"user_reaction":"down"})")
                              << false << qint64(7) << qint64(0) << "down";
        // A count missing from the answer keeps its present value.
        QTest::newRow("no counts") << QByteArray(R"({"user_reaction":"like"})") << false
                                   << qint64(5) << qint64(1) << "like";
        // Unlike the counts, a missing reaction is not kept: the "like" held before is cleared,
        // the same as with an explicit null in the next row.
        QTest::newRow("no reaction")
            << QByteArray(R"({"like_count":5})") << false << qint64(5) << qint64(1) << "";
        QTest::newRow("null reaction")
            << QByteArray(R"({"user_reaction":null})") << false << qint64(5) << qint64(1) << "";
        // Wrongly typed fields are refused with an exception instead of being rounded, converted
        // or ignored. The counts and the reaction in these failing rows only fill the columns and
        // are not compared.
        QTest::newRow("fractional count")
            << QByteArray(R"({"like_count":1.5})") << true << qint64(0) << qint64(0) << "";
        QTest::newRow("text count")
            << QByteArray(R"({"like_count":"5"})") << true << qint64(0) << qint64(0) << "";
        QTest::newRow("numeric reaction")
            << QByteArray(R"({"user_reaction":1})") << true << qint64(0) << qint64(0) << "";
    }
    void answerApplied()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        QFETCH(qint64, likes);
        QFETCH(qint64, dislikes);
        QFETCH(QString, reaction);
        const ReactionState state {5, 1, QStringLiteral("like")};
        // Text that isn't valid JSON would turn into an empty object here without an error and be
        // applied as an answer with no fields, so the literals in the table have to be well
        // formed.
        const QJsonObject object = QJsonDocument::fromJson(answer).object();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(FormatError, state.applied(object));
            return;
        }
        const ReactionState after = state.applied(object);
        QCOMPARE(after.likes, likes);
        QCOMPARE(after.dislikes, dislikes);
        QCOMPARE(after.reaction.value_or(QString()), reaction);
    }
};

// Creates a QCoreApplication only, so the tests run without a display; QColor is a plain value
// type and needs no GUI application.
QTEST_GUILESS_MAIN(TestCommunityRules)
#include "test_community_rules.moc"
