// Readers and writers of the shared records, and the upload URL rules.

#include "app/core/config/app_env.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/community_post.h"
#include "app/core/records/content_item.h"
#include "app/core/records/episode.h"
#include "app/core/records/format_error.h"
#include "app/core/records/manga.h"
#include "app/core/records/stream_source.h"
#include "app/core/records/upload_urls.h"
#include "app/core/records/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace navro;

namespace {

// The text must hold a JSON object. A typing mistake stops at the assert in builds that have
// asserts; elsewhere it would give an empty object.
QJsonObject obj(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    Q_ASSERT(doc.isObject());
    return doc.object();
}

const char *const baseUser = "\"id\":1,\"username\":\"ana\",\"email\":\"ana@example.com\"";

// extra is a list of JSON fields without braces and without a leading comma, such as "level":3. An
// empty text gives the base user alone, and no stray comma is written.
QJsonObject user(const char *extra)
{
    QByteArray text = QByteArray("{") + baseUser;
    if (*extra)
        text += QByteArray(",") + extra;
    text += "}";
    return obj(text.constData());
}

const QString root = QStringLiteral("https://api.navro.test");

} // namespace

// Records are built from small JSON literals through obj() or user(), then compared by member, by
// the JSON they write, or by reading that JSON again. How strict a reader is differs from record
// to record and from field to field, and the tables pin those differences.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this first and skips the other tests if it fails. The upload URLs below are
    // built from root, so a different configured server would otherwise show up as many confusing
    // mismatches.
    void initTestCase() { QCOMPARE(AppEnv::serverRootUrl(), root); }

    // --- User ---------------------------------------------------------------------------------

    void userLooseNumbers_data()
    {
        // level and xp are loose fields: text that is a number is read, a fraction is cut (3.9
        // gives 3), and a word or a boolean gives nothing instead of an error.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QVariant>("xp");

        QTest::newRow("level text") << QByteArray("\"level\":\"7\"") << QVariant(7) << QVariant();
        QTest::newRow("level word")
            << QByteArray("\"level\":\"seven\"") << QVariant() << QVariant();
        QTest::newRow("level fraction") << QByteArray("\"level\":3.9") << QVariant(3) << QVariant();
        QTest::newRow("level bool") << QByteArray("\"level\":true") << QVariant() << QVariant();
        QTest::newRow("points") << QByteArray("\"points\":120") << QVariant() << QVariant(120);
        // The order for xp is: xp as a number, then points as a number, then xp as text. So 5.9
        // beats points 1 and gives 5, while the text 40 loses to points 9 and counts only when
        // points is absent.
        QTest::newRow("xp fraction")
            << QByteArray("\"xp\":5.9,\"points\":1") << QVariant() << QVariant(5);
        QTest::newRow("xp text, points number")
            << QByteArray("\"xp\":\"40\",\"points\":9") << QVariant() << QVariant(9);
        QTest::newRow("xp text") << QByteArray("\"xp\":\"40\"") << QVariant() << QVariant(40);
    }

    void userLooseNumbers()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QVariant, level);
        QFETCH(QVariant, xp);
        const User u = User::fromJson(user(extra.constData()));
        QCOMPARE(u.level.has_value(), level.isValid());
        if (u.level)
            QCOMPARE(*u.level, level.toLongLong());
        QCOMPARE(u.xp.has_value(), xp.isValid());
        if (u.xp)
            QCOMPARE(*u.xp, xp.toLongLong());
    }

    void userRejects_data()
    {
        // Each row spoils or omits one field, and the user must be refused as a whole. These
        // fields are strict where level is loose: the text 1 is no id, and points as text throws
        // although xp as text is read.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no email") << QByteArray("{\"id\":1,\"username\":\"a\"}");
        QTest::newRow("id as text")
            << QByteArray("{\"id\":\"1\",\"username\":\"a\",\"email\":\"e\"}");
        QTest::newRow("id fraction")
            << QByteArray("{\"id\":1.5,\"username\":\"a\",\"email\":\"e\"}");
        QTest::newRow("username number") << QByteArray("{\"id\":1,\"username\":5,\"email\":\"e\"}");
        QTest::newRow("followers text") << QByteArray(
            "{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"followers_count\":\"3\"}");
        QTest::newRow("points text")
            << QByteArray("{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"points\":\"3\"}");
        QTest::newRow("bad created")
            << QByteArray("{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"created\":\"soon\"}");
        QTest::newRow("activity list")
            << QByteArray("{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"current_activity\":[]}");
        QTest::newRow("online text")
            << QByteArray("{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"is_online\":\"yes\"}");
        QTest::newRow("mutuals object")
            << QByteArray("{\"id\":1,\"username\":\"a\",\"email\":\"e\",\"mutuals\":{}}");
    }

    void userRejects()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(obj(json.constData())));
    }

    void userFlagsAndKeys()
    {
        // Checks which key feeds which member: created beats created_at, name gives displayName,
        // and about gives bio. Adjacent literals are joined, so the name is Ana B.
        const User u = User::fromJson(
            user("\"is_following\":1,\"is_verified\":\"1\",\"created\":\"2024-01-02T00:00:00Z\","
                 "\"created_at\":\"2020-01-01T00:00:00Z\",\"name\":\"Ana "
                 "B\",\"about\":\"hi\",\"mutual_count\":2.0,\"mutuals\":[{\"id\":\"9\","
                 "\"username\":\"bo\",\"is_following\":1}]"));
        QCOMPARE(u.isFollowing, std::optional<bool>(true));
        // is_following accepts the number 1, but is_verified given as the text 1 becomes false. It
        // is a present false, not an unset member.
        QCOMPARE(u.isVerified, std::optional<bool>(false));
        QCOMPARE(*u.createdAt, QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::UTC));
        QCOMPARE(*u.displayName, QStringLiteral("Ana B"));
        QCOMPARE(*u.bio, QStringLiteral("hi"));
        QCOMPARE(u.mutualCount, 2);
        QCOMPARE(u.mutuals.size(), 1);
        QCOMPARE(u.mutuals[0].id, 9);
        // The number 1 counts as following for a user but not for a follow summary.
        QCOMPARE(u.mutuals[0].isFollowing, false);
        QVERIFY(!User::fromJson(user("")).isFollowing.has_value());
    }

    void userRoundTrip()
    {
        const User u = User::fromJson(user(
            "\"about\":\"bio "
            "text\",\"created_at\":\"2024-03-04T05:06:07.000Z\",\"last_seen\":\"2024-03-05T00:00:"
            "00Z\",\"xp_progress\":\"0.5\",\"current_activity\":{\"kind\":\"watching\"},"
            "\"followers_count\":3,\"mutuals\":[{\"id\":2,\"username\":\"b\",\"reason\":\"r\"}]"));
        const User back = User::fromJson(u.toJson());
        // The JSON is compared, not the users: user equality overlooks fields such as the avatar,
        // so a value lost on the way would go unnoticed with ==.
        QCOMPARE(back.toJson(), u.toJson());
        QCOMPARE(*back.about, QStringLiteral("bio text"));
        QCOMPARE(*back.bio, QStringLiteral("bio text"));
        QCOMPARE(back.createdAt, u.createdAt);
        QCOMPARE(back.currentActivity, u.currentActivity);
        QCOMPARE(*back.xpProgress, 0.5);
        QCOMPARE(back.mutuals, u.mutuals);
        // Keys are written even for members that are unset: 10 fields went in and 31 come out. A
        // new key in toJson has to change this number.
        QCOMPARE(u.toJson().size(), 31);
    }

    void userEqualityAndCopy()
    {
        User a = User::fromJson(user("\"avatar\":\"x.png\",\"followers_count\":1"));
        User b = User::fromJson(user("\"avatar\":\"y.png\""));
        // The two users differ in avatar and followers count and are still equal, so neither may
        // enter == or qHash; equal users must have equal hashes to work in a QHash or QSet.
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(
            a.toString(), QStringLiteral("User(id: 1, username: ana, email: ana@example.com)"));
        a.currentActivity = QJsonObject {{"k", 1}};
        // The arguments are followers count, following count and following flag. With nullopt the
        // following count stays unset, as it was in a. Members that are not arguments, such as the
        // avatar, are carried over.
        const User c = a.copyWith(10, std::nullopt, true);
        QCOMPARE(*c.followersCount, 10);
        QVERIFY(!c.followingCount);
        QCOMPARE(*c.isFollowing, true);
        QCOMPARE(c.currentActivity, a.currentActivity);
        QCOMPARE(c.avatar, a.avatar);
    }

    void followSummary()
    {
        const FollowSummary s
            = FollowSummary::fromJson(obj("{\"id\":\"12\",\"name\":\"\",\"username\":\"bo\"}"));
        // A follow summary is looser than a user: the text 12 is an id, and an object with no
        // fields is read with id 0 instead of being refused. An empty name is passed over for the
        // username.
        QCOMPARE(s.id, 12);
        QCOMPARE(s.displayName(), QStringLiteral("bo"));
        QVERIFY(!s.toJson().contains("reason"));
        QCOMPARE(
            FollowSummary::fromJson(obj("{\"name\":\"Bo\"}")).displayName(), QStringLiteral("Bo"));
        QCOMPARE(FollowSummary::fromJson(obj("{}")).id, 0);
        QCOMPARE(
            FollowSummary::fromJson(
                FollowSummary::fromJson(
                    obj("{\"id\":3,\"username\":\"c\",\"reason\":\"x\",\"is_following\":true}"))
                    .toJson())
                .isFollowing,
            true);
    }

    // --- ContentItem --------------------------------------------------------------------------

    void contentItem_data()
    {
        // A row names one key of the JSON that the item writes, so it tests the reader and the
        // writer together. An invalid expected value means the key is there and null.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        // A bare file name is placed under /public/upload/post/. The cover fills image but not
        // poster, as the next row shows.
        QTest::newRow("cover only: image")
            << QByteArray("{\"id\":1,\"cover\":\"c.jpg\"}") << "image"
            << QVariant(root + "/public/upload/post/c.jpg");
        QTest::newRow("cover only: no poster")
            << QByteArray("{\"id\":1,\"cover\":\"c.jpg\"}") << "poster" << QVariant();
        QTest::newRow("poster wins")
            << QByteArray("{\"id\":1,\"poster\":\"/public/upload/p.jpg\",\"image\":\"i.jpg\"}")
            << "image" << QVariant(root + "/public/upload/p.jpg");
        QTest::newRow("image as picture") << QByteArray("{\"id\":1,\"image\":\"https://x/i.jpg\"}")
                                          << "poster" << QVariant("https://x/i.jpg");
        // Without a type, a first air date makes the item a series; a null one counts as absent,
        // which leaves movie.
        QTest::newRow("series by first air date")
            << QByteArray("{\"id\":1,\"first_air_date\":\"2020-01-01\"}") << "type"
            << QVariant("series");
        QTest::newRow("movie by default")
            << QByteArray("{\"id\":1,\"first_air_date\":null}") << "type" << QVariant("movie");
        QTest::newRow("release date fallback")
            << QByteArray("{\"id\":1,\"first_air_date\":\"2020-01-01\"}") << "release_date"
            << QVariant("2020-01-01");
        QTest::newRow("id text") << QByteArray("{\"id\":\"42\"}") << "id" << QVariant(42);
        QTest::newRow("manga id text")
            << QByteArray("{\"id\":1,\"manga_id\":\"7\"}") << "manga_id" << QVariant(7);
        QTest::newRow("manga id other")
            << QByteArray("{\"id\":1,\"manga_id\":true}") << "manga_id" << QVariant();
        // Likes are derived from views at 15 in 100: 100 views give 15, and 7 views give 1.05,
        // written as 1.
        QTest::newRow("views 100")
            << QByteArray("{\"id\":1,\"views\":100}") << "like_count" << QVariant(15);
        QTest::newRow("views 7") << QByteArray("{\"id\":1,\"views\":7}") << "like_count"
                                 << QVariant(1);
        QTest::newRow("views text")
            << QByteArray("{\"id\":1,\"views\":\"40\"}") << "view_count" << QVariant(40);
        QTest::newRow("views junk")
            << QByteArray("{\"id\":1,\"views\":\"many\"}") << "view_count" << QVariant(0);
        QTest::newRow("imdb first")
            << QByteArray("{\"id\":1,\"imdb_rating\":\"7.5\",\"vote_average\":3}") << "vote_average"
            << QVariant(7.5);
        QTest::newRow("vote whole")
            << QByteArray("{\"id\":1,\"vote_average\":8}") << "vote_average" << QVariant(8.0);
        // A rating that cannot be read becomes 0.0, but an unreadable runtime becomes null.
        QTest::newRow("vote junk text")
            << QByteArray("{\"id\":1,\"vote_average\":\"n/a\"}") << "vote_average" << QVariant(0.0);
        QTest::newRow("description")
            << QByteArray("{\"id\":1,\"description\":\"d\"}") << "overview" << QVariant("d");
        QTest::newRow("runtime text")
            << QByteArray("{\"id\":1,\"runtime\":\"95\"}") << "runtime" << QVariant(95);
        QTest::newRow("runtime junk")
            << QByteArray("{\"id\":1,\"runtime\":\"long\"}") << "runtime" << QVariant();
        // Genres end up as a list of texts in each of these rows: text holding a JSON list is
        // parsed, other text becomes a single entry, and the number 5 becomes the text 5.
        QTest::newRow("genres json text")
            << QByteArray("{\"id\":1,\"genres\":\"[\\\"Drama\\\",\\\"Comedy\\\"]\"}") << "genres"
            << QVariant(QJsonArray {"Drama", "Comedy"});
        QTest::newRow("genres plain") << QByteArray("{\"id\":1,\"genres\":\"Drama\"}") << "genres"
                                      << QVariant(QJsonArray {"Drama"});
        QTest::newRow("genres number")
            << QByteArray("{\"id\":1,\"genres\":5}") << "genres" << QVariant(QJsonArray {"5"});
        // Text is compared without regard to case. Of the numbers, 1 means true and 2 does not.
        QTest::newRow("featured TRUE")
            << QByteArray("{\"id\":1,\"featured\":\"TRUE\"}") << "featured" << QVariant(true);
        QTest::newRow("featured 1")
            << QByteArray("{\"id\":1,\"featured\":1}") << "featured" << QVariant(true);
        QTest::newRow("featured 2")
            << QByteArray("{\"id\":1,\"featured\":2}") << "featured" << QVariant(false);
        QTest::newRow("created fallback")
            << QByteArray("{\"id\":1,\"created\":\"2020\"}") << "created_at" << QVariant("2020");
    }

    void contentItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QJsonObject written = ContentItem::fromJson(obj(json.constData())).toJson();
        const QJsonValue got = written.value(field);
        // isNull is false for a missing key, which QJsonObject reports as undefined. The writer
        // therefore has to write null and may not drop the key.
        if (!expected.isValid())
            QVERIFY2(got.isNull(), qPrintable(field));
        else
            QCOMPARE(got, QJsonValue::fromVariant(expected));
    }

    void contentItemRejects_data()
    {
        // The id may be text, but it must be a whole number: 42 as text is read in the table
        // above, while x and 1.5 are refused. The title must be text, unlike the manga title.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray("{\"title\":\"x\"}");
        QTest::newRow("id junk") << QByteArray("{\"id\":\"x\"}");
        QTest::newRow("id fraction") << QByteArray("{\"id\":1.5}");
        QTest::newRow("title number") << QByteArray("{\"id\":1,\"title\":5}");
        QTest::newRow("poster number") << QByteArray("{\"id\":1,\"poster\":5}");
    }

    void contentItemRejects()
    {
        QFETCH(QByteArray, json);
        try {
            ContentItem::fromJson(obj(json.constData()));
            QFAIL("expected a format error");
        } catch (const FormatError &e) {
            QVERIFY(e.message().startsWith("Failed to parse Content from JSON: "));
            QVERIFY(e.message().contains(". JSON: {"));
        }
    }

    void contentItemRoundTripKeepsCounts()
    {
        const ContentItem item = ContentItem::fromJson(obj(
            "{\"id\":\"5\",\"title\":\"T\",\"poster\":\"p.jpg\",\"views\":\"200\",\"genres\":["
            "\"A\"],\"featured\":\"1\",\"imdb_rating\":6.5,\"runtime\":90,\"created\":\"2021\"}"));
        const ContentItem back = ContentItem::fromJson(item.toJson());
        // The counts are checked against plain numbers as well as through ==: 200 views come in as
        // text, and 15 in 100 of them make 30 likes. Both must still hold after the second read.
        QCOMPARE(back.viewCount, 200);
        QCOMPARE(back.likeCount, 30);
        QCOMPARE(back, item);
    }

    // --- Upload URLs --------------------------------------------------------------------------

    void uploadUrls_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("manga");

        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("null") << "null"
                              << ""
                              << "";
        QTest::newRow("undefined") << "undefined"
                                   << ""
                                   << "";
        QTest::newRow("absolute") << "https://cdn/x.jpg"
                                  << "https://cdn/x.jpg"
                                  << "https://cdn/x.jpg";
        // resolveUploadUrl cuts the query and the fragment; normalizeMangaImageUrl keeps them.
        QTest::newRow("upload path with query")
            << "/public/upload/post/a.jpg?v=2#f" << root + "/public/upload/post/a.jpg"
            << root + "/public/upload/post/a.jpg?v=2#f";
        // A name without a slash goes to the post folder in one resolver and straight under the
        // root in the other. With a folder, as in the next row, post/ is no longer added.
        QTest::newRow("bare name")
            << "a.jpg" << root + "/public/upload/post/a.jpg" << root + "/a.jpg";
        QTest::newRow("folder") << "manga/a.jpg" << root + "/public/upload/manga/a.jpg"
                                << root + "/manga/a.jpg";
        // normalizeMangaImageUrl moves a loopback URL to the server root and keeps the path from
        // /public/upload/ on, so the leading /api is dropped. The other resolver leaves it alone,
        // as it does with absolute URLs.
        QTest::newRow("loopback upload") << "http://localhost:3000/api/public/upload/manga/a.jpg"
                                         << "http://localhost:3000/api/public/upload/manga/a.jpg"
                                         << root + "/public/upload/manga/a.jpg";
        QTest::newRow("loopback public")
            << "https://127.0.0.1/public/x/a.jpg"
            << "https://127.0.0.1/public/x/a.jpg" << root + "/public/x/a.jpg";
        // With no /public/ in the path, just the last segment survives: /img/a.jpg becomes /a.jpg,
        // and /x/upload becomes /upload.
        QTest::newRow("loopback other") << "http://localhost/img/a.jpg"
                                        << "http://localhost/img/a.jpg" << root + "/a.jpg";
        QTest::newRow("loopback upload last") << "http://localhost/x/upload"
                                              << "http://localhost/x/upload" << root + "/upload";
    }

    void uploadUrls()
    {
        QFETCH(QString, value);
        QFETCH(QString, upload);
        QFETCH(QString, manga);
        QCOMPARE(resolveUploadUrl(value), upload);
        QCOMPARE(normalizeMangaImageUrl(value), manga);
    }

    // --- Manga, Episode, StreamSource ---------------------------------------------------------

    void manga()
    {
        // Manga turns other kinds into what it needs: the id 3 and the rating 4.5 come as text,
        // and the number 5 becomes the title. A missing type becomes manga and a missing cover an
        // empty text.
        const Manga m = Manga::fromJson(
            obj("{\"id\":\"3\",\"post_id\":null,\"title\":5,\"image\":\"/public/upload/"
                "m.jpg\",\"rating\":\"4.5\",\"view\":\"12\",\"tags\":\"a, b,,c\"}"));
        QCOMPARE(m.id, 3);
        QVERIFY(!m.postId);
        QCOMPARE(m.title, QStringLiteral("5"));
        QCOMPARE(m.type, QStringLiteral("manga"));
        QCOMPARE(m.image, root + "/public/upload/m.jpg");
        QCOMPARE(m.cover, QString());
        QCOMPARE(m.rating, 4.5);
        QCOMPARE(m.views, 12);
        // Text is split at the commas and each part trimmed, but the empty part between two commas
        // stays: a, b,,c gives four tags. Empty text gives no tags at all, not one empty tag.
        QCOMPARE(m.tags, (QStringList {"a", "b", "", "c"}));
        QCOMPARE(Manga::fromJson(obj("{\"tags\":[1,\"x\"]}")).tags, (QStringList {"1", "x"}));
        QCOMPARE(Manga::fromJson(obj("{\"tags\":\"\"}")).tags, QStringList());
        QCOMPARE(*Manga::fromJson(obj("{\"post_id\":\"9\"}")).postId, 9);
    }

    void episode()
    {
        const Episode e = Episode::fromJson(
            obj("{\"id\":\"7\",\"episode_number\":3,\"season_number\":1,\"series_id\":2,\"vote_"
                "average\":\"x\",\"image\":\"i.jpg\",\"release_date\":\"2020\",\"view\":\"9\"}"));
        QCOMPARE(e.id, 7);
        // No name or title was given, so the name is made from the episode number. A title would
        // be used, as with Pilot below.
        QCOMPARE(e.name, QStringLiteral("Episode 3"));
        QCOMPARE(e.voteAverage, 0.0);
        // The still image is kept as it came, without the server root that manga and content
        // images get.
        QCOMPARE(*e.stillPath, QStringLiteral("i.jpg"));
        QCOMPARE(*e.airDate, QStringLiteral("2020"));
        QCOMPARE(e.view, 9);
        QCOMPARE(Episode::fromJson(e.toJson()), e);
        QCOMPARE(Episode::fromJson(obj("{\"id\":1,\"episode_number\":\"4\",\"season_number\":1,"
                                       "\"series_id\":2,\"title\":\"Pilot\"}"))
                     .name,
            QStringLiteral("Pilot"));
        QVERIFY_THROWS_EXCEPTION(FormatError,
            Episode::fromJson(obj("{\"id\":1,\"episode_number\":1,\"season_number\":1}")));
        QVERIFY_THROWS_EXCEPTION(FormatError,
            Episode::fromJson(
                obj("{\"id\":\"one\",\"episode_number\":1,\"season_number\":1,\"series_id\":1}")));
    }

    void streamSource_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");

        QTest::newRow("mp4 capitals")
            << QByteArray("{\"id\":1,\"source_url\":\"https://v/"
                          "a.mp4\",\"source_type\":\"MP4\",\"button_name\":\"HD\"}")
            << "https://v/a.mp4"
            << "HD"
            << "StreamType.mp4";
        // With nothing but embed, that link becomes the URL, the button is called Stream and the
        // type is embed. An unknown type also falls back to embed and does not throw.
        QTest::newRow("defaults") << QByteArray("{\"embed\":\"https://e/1\"}") << "https://e/1"
                                  << "Stream"
                                  << "StreamType.embed";
        QTest::newRow("source key")
            << QByteArray("{\"source\":\"download\",\"source_url\":\"u\"}") << "u"
            << "Stream"
            << "StreamType.download";
        QTest::newRow("unknown type") << QByteArray("{\"source_type\":\"hls\"}") << ""
                                      << "Stream"
                                      << "StreamType.embed";
    }

    void streamSource()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        QFETCH(QString, button);
        QFETCH(QString, type);
        const StreamSource s = StreamSource::fromJson(obj(json.constData()));
        QCOMPARE(s.url, url);
        QCOMPARE(s.buttonName, button);
        QCOMPARE(toString(s.type), type);
    }

    void streamSourceRejects()
    {
        // The id must be a JSON number here, although content, manga and episode accept it as
        // text.
        QVERIFY_THROWS_EXCEPTION(FormatError, StreamSource::fromJson(obj("{\"id\":\"1\"}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, StreamSource::fromJson(obj("{\"sortable\":1.5}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, StreamSource::fromJson(obj("{\"service_name\":3}")));
    }

    // --- CommunityPost ------------------------------------------------------------------------

    void postCreated_data()
    {
        QTest::addColumn<QByteArray>("created");
        QTest::addColumn<QDateTime>("expected"); // invalid: about now

        // Without a zone this form is taken as UTC, while parseDateOrNull reads the same text as
        // local time. A date alone is local again, so the date only row expects a different spec.
        QTest::newRow("space, no zone") << QByteArray("\"2024-01-02 03:04:05\"")
                                        << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("iso") << QByteArray("\"2024-01-02T03:04:05+01:00\"")
                             << QDateTime(QDate(2024, 1, 2), QTime(2, 4, 5), Qt::UTC);
        QTest::newRow("date only") << QByteArray("\"2024-01-02\"")
                                   << QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("seconds") << QByteArray("1700000000")
                                 << QDateTime::fromSecsSinceEpoch(1700000000, Qt::LocalTime);
        QTest::newRow("no date") << QByteArray("\"whenever\"") << QDateTime();
        QTest::newRow("space garbage") << QByteArray("\"a b\"") << QDateTime();
        QTest::newRow("absent") << QByteArray("null") << QDateTime();
        // The largest 64-bit number is beyond what can be a date in seconds, so it falls back to
        // the present time like unreadable text.
        QTest::newRow("huge number") << QByteArray("9223372036854775807") << QDateTime();
    }

    void postCreated()
    {
        QFETCH(QByteArray, created);
        QFETCH(QDateTime, expected);
        // The present time cannot be known in advance, so the fallback is caught between a moment
        // taken before the read and one taken after it.
        const QDateTime before = QDateTime::currentDateTime();
        const CommunityPost p = CommunityPost::fromJson(
            obj(QByteArray(QByteArray("{\"created\":") + created + "}").constData()));
        if (expected.isValid()) {
            QCOMPARE(p.created, expected);
        } else {
            QVERIFY(p.created >= before);
            QVERIFY(p.created <= QDateTime::currentDateTime());
        }
    }

    void postFieldsAndRoundTrip()
    {
        const CommunityPost p = CommunityPost::fromJson(
            obj("{\"id\":4,\"title\":\"t\",\"user_id\":9,\"username\":\"\",\"user_account_type\":"
                "\"pro\",\"like_count\":3,\"followers_count\":\"12\",\"is_verified\":1,\"is_"
                "online\":0,\"created\":\"2024-01-02T03:04:05Z\",\"user_reaction\":\"like\"}"));
        // status was not given and defaults to 1. The post accepts followers_count as text, which
        // a user refuses.
        QCOMPARE(p.status, 1);
        QCOMPARE(p.isFollowing, false);
        QCOMPARE(*p.accountType, QStringLiteral("pro"));
        QCOMPARE(*p.followersCount, 12);
        QCOMPARE(p.isVerified, true);
        QCOMPARE(p.isOnline, std::optional<bool>(false));
        // No first name and a username that is present but empty gives an empty name. Anonymous
        // appears when both keys are absent.
        QCOMPARE(p.displayName(), QString());
        QCOMPARE(CommunityPost::fromJson(
                     CommunityPost::fromJson(obj("{\"created\":1700000000}")).toJson())
                     .created,
            QDateTime::fromSecsSinceEpoch(1700000000));
        QCOMPARE(CommunityPost::fromJson(p.toJson()), p);
        QCOMPARE(p.toJson().size(), 22);

        // A reaction is replayed by editing the JSON: 3 likes become 4, and a null user_reaction
        // reads back as unset.
        QJsonObject changed = p.toJson();
        changed["like_count"] = 4;
        changed["user_reaction"] = QJsonValue::Null;
        const CommunityPost reacted = CommunityPost::fromJson(changed);
        QCOMPARE(reacted.likeCount, 4);
        QVERIFY(!reacted.userReaction);

        QCOMPARE(
            CommunityPost::fromJson(obj("{\"firstname\":\"F\",\"username\":\"u\"}")).displayName(),
            QStringLiteral("F"));
        QCOMPARE(
            CommunityPost::fromJson(obj("{\"firstname\":\"\",\"username\":\"u\"}")).displayName(),
            QStringLiteral("u"));
        QCOMPARE(CommunityPost::fromJson(obj("{}")).displayName(), QStringLiteral("Anonymous"));
        const CommunityPost followed = p.copyWith(true, 13);
        QCOMPARE(followed.isFollowing, true);
        QCOMPARE(*followed.followersCount, 13);
        QCOMPARE(followed.title, p.title);
    }

    void postRejects()
    {
        // Strict kinds again: text for the id, a number for the title and a fraction for the like
        // count all throw.
        QVERIFY_THROWS_EXCEPTION(FormatError, CommunityPost::fromJson(obj("{\"id\":\"4\"}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, CommunityPost::fromJson(obj("{\"title\":4}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, CommunityPost::fromJson(obj("{\"like_count\":1.5}")));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
