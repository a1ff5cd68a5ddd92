// The stand-in's signed-in user calls, community reads, reactions, streaming options, update
// endpoint and the sign-in provider stand-ins.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>

using navro::test::HttpProbe;
using navro::test::standIn;
using navro::test::StandInService;

namespace {
// Base for the service's own calls. The streaming, update and provider tests write out their full
// addresses instead.
const QString kApi = QStringLiteral("https://api.navro.test/api");

// Posts the body exactly as given, with the user's bearer token and a JSON content type. Nothing
// is parsed or repaired on the way, so tests can send text that isn't JSON and see how the service
// refuses it.
HttpProbe::Answer postJsonAs(const QString &token, const QString &path, const QByteArray &body)
{
    auto headers = HttpProbe::bearer(token);
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return HttpProbe::send("POST", QUrl(kApi + path), headers, body);
}
} // namespace

// Each test starts from reset data and issues its own tokens, so the tests can change posts,
// comments, reactions and the release without depending on their order. Most follow one pattern:
// make a call, check its status, then read the effect back through the answer or through a second
// endpoint. Refusals are tested beside the calls that succeed, so that a single difference, such
// as a missing token, explains the status.
class TestStandInServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test runs init() before every test function and before every data row, so a row never
    // sees what an earlier one stored.
    void init() { standIn().reset(); }

    void userCallsNeedATokenAndValidBodies_data();
    void userCallsNeedATokenAndValidBodies();
    void progressAndXpAreStored();
    void unreadCountAndSuggestedUsers();
    void communityPostsAndComments();
    void reactionsToggle();
    void commentsAndPostsCheckOwnership();
    void streamingOptionsOnBothBases();
    void streamingFaultLeavesTheFallback();
    void updateCheckAndPackage();
    void discordSignInFlow();
    void googleSignInFlow();
    void providerRefusals();
};

void TestStandInServices::userCallsNeedATokenAndValidBodies_data()
{
    // The rows give the path as a plain literal. Qt Test turns that into a QString, so this column
    // must be QString, while the bodies are wrapped in QByteArray to match theirs.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("status");
    // The body is valid, so the missing token is the only reason for the 401.
    QTest::newRow("xp without token")
        << "/user/increment-xp"
        << QByteArray(R"({"action":"view_content","content_id":3,"content_type":"movie"})") << false
        << 401;
    QTest::newRow("xp unknown action")
        << "/user/increment-xp"
        << QByteArray(R"({"action":"cheat","content_id":3,"content_type":"movie"})") << true << 400;
    QTest::newRow("xp missing field")
        << "/user/increment-xp" << QByteArray(R"({"action":"view_content"})") << true << 400;
    QTest::newRow("progress not json")
        << "/user/progress" << QByteArray("content_id=3") << true << 400;
    // The content exists and only the percentage is wrong, which gives 400. The next row has a
    // valid percentage and an unknown content id, which gives 404.
    QTest::newRow("progress out of range")
        << "/user/progress" << QByteArray(R"({"content_id":3,"progress":140})") << true << 400;
    QTest::newRow("progress unknown content")
        << "/user/progress" << QByteArray(R"({"content_id":99999,"progress":40})") << true << 404;
    // The same body is sent again with a token in the last row and must then succeed, so null is a
    // valid activity and clears it.
    QTest::newRow("status without token")
        << "/user/status" << QByteArray(R"({"activity":null})") << false << 401;
    // An activity must be an object or null; a bare string is refused.
    QTest::newRow("status bad activity")
        << "/user/status" << QByteArray(R"({"activity":"watching"})") << true << 400;
    QTest::newRow("status cleared")
        << "/user/status" << QByteArray(R"({"activity":null})") << true << 200;
}

void TestStandInServices::userCallsNeedATokenAndValidBodies()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withToken);
    QFETCH(int, status);
    // Both branches send the same content type, so the bearer token is the only difference between
    // them.
    const auto answer = withToken
        ? postJsonAs(standIn().issueToken(StandInService::Bob), path, body)
        : HttpProbe::send("POST", QUrl(kApi + path), {{"Content-Type", "application/json"}}, body);
    QCOMPARE(answer.status, status);
    // The success flag must agree with the HTTP status: true for 200 and not true for any refusal.
    // A missing flag reads as false here.
    QCOMPARE(answer.json().value(QLatin1String("success")).toBool(), status == 200);
}

void TestStandInServices::progressAndXpAreStored()
{
    const QString token = standIn().issueToken(StandInService::Carol);
    auto answer = postJsonAs(token, QStringLiteral("/user/progress"),
        R"({"content_id":61,"progress":55.5,"episode_id":1})");
    QCOMPARE(answer.status, 200);
    // The fraction has to survive. A service that stored whole percentages would return 55 or 56.
    QCOMPARE(answer.data().toObject().value(QLatin1String("progress")).toDouble(), 55.5);
    answer = postJsonAs(token, QStringLiteral("/user/increment-xp"),
        R"({"action":"view_content","content_id":1,"content_type":"episode"})");
    QCOMPARE(answer.status, 200);
    // One viewed episode is worth 5 points, and the user starts from none after the reset. The
    // profile read below must show the same 5, which proves that the points were stored and not
    // only reported in this answer.
    QCOMPARE(answer.data().toObject().value(QLatin1String("xp")).toInteger(), 5);
    const auto profile
        = HttpProbe::get(kApi + QStringLiteral("/auth/profile"), HttpProbe::bearer(token));
    QCOMPARE(profile.data().toObject().value(QLatin1String("xp")).toInteger(), 5);
    // The answer to this call isn't checked. Its effect is read through the profile, where the
    // user must now be online with this activity.
    postJsonAs(token, QStringLiteral("/user/status"),
        R"({"activity":{"type":"manga","id":95,"name":"X","chapter_number":1.5}})");
    const auto seen
        = HttpProbe::get(kApi + QStringLiteral("/auth/profile"), HttpProbe::bearer(token))
              .data()
              .toObject();
    QCOMPARE(seen.value(QLatin1String("is_online")).toBool(), true);
    QCOMPARE(seen.value(QLatin1String("current_activity"))
                 .toObject()
                 .value(QLatin1String("type"))
                 .toString(),
        QStringLiteral("manga"));
}

void TestStandInServices::unreadCountAndSuggestedUsers()
{
    const QString token = standIn().issueToken(StandInService::Alice);
    const auto unread = HttpProbe::get(
        kApi + QStringLiteral("/user/notifications/unread-count"), HttpProbe::bearer(token));
    QCOMPARE(unread.status, 200);
    QVERIFY(unread.json().value(QLatin1String("unread")).toInteger() > 0);
    // The same address without a token, so the count is shown to belong to a signed-in user.
    QCOMPARE(HttpProbe::get(kApi + QStringLiteral("/user/notifications/unread-count")).status, 401);
    const auto suggested = HttpProbe::get(
        kApi + QStringLiteral("/user/suggested?limit=10"), HttpProbe::bearer(token));
    const QJsonArray users = suggested.data().toObject().value(QLatin1String("users")).toArray();
    // The loop below would pass on an empty list without checking anything, so the list must have
    // entries first.
    QVERIFY(!users.isEmpty());
    for (const QJsonValue &user : users) {
        // Suggestions must leave out the user who asks and everyone that user already follows.
        QVERIFY(user.toObject().value(QLatin1String("id")).toInteger() != StandInService::Alice);
        QCOMPARE(user.toObject().value(QLatin1String("is_following")).toBool(), false);
    }
}

void TestStandInServices::communityPostsAndComments()
{
    auto answer
        = HttpProbe::get(kApi + QStringLiteral("/community/posts?page=1&limit=6&sort=newest"),
            {{"Accept", "application/json"}});
    QCOMPARE(answer.status, 200);
    const QJsonArray posts = answer.data().toObject().value(QLatin1String("posts")).toArray();
    // The page must be full: exactly the limit, not merely at most the limit.
    QCOMPARE(posts.size(), 6);
    const QJsonObject post = posts.first().toObject();
    // Only the presence of each key is checked, not its value. The key is also the failure
    // message, so a failing run names the missing one.
    for (const char *key : {"id", "title", "description", "user_id", "username", "reply", "created",
             "like_count", "dislike_count"})
        QVERIFY2(post.contains(QLatin1String(key)), key);
    // The following feed needs a token; search narrows the list.
    QCOMPARE(HttpProbe::get(kApi
                 + QStringLiteral("/community/posts?page=1&limit=20&sort=newest&feed=following"))
                 .status,
        401);
    const QString token = standIn().issueToken(StandInService::Bob);
    answer = HttpProbe::get(
        kApi + QStringLiteral("/community/posts?page=1&limit=20&sort=newest&feed=following"),
        HttpProbe::bearer(token));
    QCOMPARE(answer.status, 200);
    // Every post in this feed must carry the flag for the user who asks, so the filter and the
    // flag have to agree.
    for (const QJsonValue &p : answer.data().toObject().value(QLatin1String("posts")).toArray())
        QCOMPARE(p.toObject().value(QLatin1String("is_following")).toBool(), true);
    // The query decodes to "Discussion 12", because %20 is the space and 12 follows it. Calling
    // arg() on this string would take %20 for a placeholder and spoil the search.
    answer = HttpProbe::get(
        kApi + QStringLiteral("/community/posts?page=1&limit=20&sort=popular&q=Discussion%2012"));
    // The limit is 20, so a single result comes from the search and not from paging.
    QCOMPARE(answer.data().toObject().value(QLatin1String("posts")).toArray().size(), 1);
    // Comments of a post and of a movie, through the same bare-id key.
    const qint64 postId = post.value(QLatin1String("id")).toInteger();
    answer = HttpProbe::get(
        kApi + QStringLiteral("/community/posts/%1/comments?page=1&limit=30").arg(postId));
    QCOMPARE(answer.status, 200);
    const QJsonObject data = answer.data().toObject();
    // The total is checked before the first comment is taken, because first() on an empty array
    // isn't allowed.
    QVERIFY(
        data.value(QLatin1String("pagination")).toObject().value(QLatin1String("total")).toInteger()
        > 0);
    QVERIFY(!data.value(QLatin1String("comments"))
                 .toArray()
                 .first()
                 .toObject()
                 .value(QLatin1String("author"))
                 .toObject()
                 .isEmpty());
    // The limit of 1 must cut the list to one entry, whatever the total is.
    answer = HttpProbe::get(kApi + QStringLiteral("/community/posts/1/comments?page=1&limit=1"));
    QCOMPARE(answer.data().toObject().value(QLatin1String("comments")).toArray().size(), 1);
    // An id that belongs to nothing gives 404, not an empty list of comments.
    QCOMPARE(HttpProbe::get(kApi + QStringLiteral("/community/posts/99999/comments?page=1&limit=1"))
                 .status,
        404);
    // An unknown sort order is refused, not replaced by a default.
    QCOMPARE(HttpProbe::get(kApi + QStringLiteral("/community/posts?sort=loud")).status, 400);
}

void TestStandInServices::reactionsToggle()
{
    const QString token = standIn().issueToken(StandInService::Carol);
    const QString path = QStringLiteral("/like/30"); // a movie nobody has reacted to yet
    // The state before the first reaction is kept so that the count can be compared with it, which
    // keeps the test independent of the seeded number.
    const QJsonObject before
        = HttpProbe::get(kApi + path, HttpProbe::bearer(token)).data().toObject();
    // isNull() is false for a missing key, so the answer must contain user_reaction with an
    // explicit null.
    QVERIFY(before.value(QLatin1String("user_reaction")).isNull());
    auto answer = postJsonAs(token, path, R"({"reaction":"like"})");
    QCOMPARE(answer.data().toObject().value(QLatin1String("user_reaction")).toString(),
        QStringLiteral("like"));
    QCOMPARE(answer.data().toObject().value(QLatin1String("like_count")).toInteger(),
        before.value(QLatin1String("like_count")).toInteger() + 1);
    // Sending the same reaction a second time takes it back, so the user's reaction is null again.
    answer = postJsonAs(token, path, R"({"reaction":"like"})");
    QVERIFY(answer.data().toObject().value(QLatin1String("user_reaction")).isNull());
    answer = postJsonAs(token, path, R"({"reaction":"love"})");
    QCOMPARE(answer.status, 400);
    // The message is compared word for word, so changing the text in the service means changing it
    // here too.
    QCOMPARE(answer.json()
                 .value(QLatin1String("error"))
                 .toObject()
                 .value(QLatin1String("message"))
                 .toString(),
        QStringLiteral("Reaction must be like or down"));
    // A valid reaction without a token, so the 401 can't come from the body.
    answer = HttpProbe::send("POST", QUrl(kApi + path), {{"Content-Type", "application/json"}},
        R"({"reaction":"like"})");
    QCOMPARE(answer.status, 401);
}

void TestStandInServices::commentsAndPostsCheckOwnership()
{
    const QString bob = standIn().issueToken(StandInService::Bob);
    const QString carol = standIn().issueToken(StandInService::Carol);
    // Bob comments on a movie's thread and replies to himself.
    auto answer = postJsonAs(
        bob, QStringLiteral("/community/posts/30/comments"), R"({"comment":"Great film"})");
    QCOMPARE(answer.status, 200);
    // The new comment's id is needed for the reply, the edit and the deletions that follow.
    const qint64 id = answer.data()
                          .toObject()
                          .value(QLatin1String("comment"))
                          .toObject()
                          .value(QLatin1String("id"))
                          .toInteger();
    QVERIFY(id > 0);
    // The answer is built for its reader: edit is true here because the user who asks is the
    // author.
    QCOMPARE(answer.data()
                 .toObject()
                 .value(QLatin1String("comment"))
                 .toObject()
                 .value(QLatin1String("edit"))
                 .toBool(),
        true);
    // The reply names its parent and is posted to the same thread, 30. The replies endpoint must
    // then list exactly this one under the parent.
    answer = postJsonAs(bob, QStringLiteral("/community/posts/30/comments"),
        QStringLiteral(R"({"comment":"Agreed","parent_id":%1})").arg(id).toUtf8());
    QCOMPARE(answer.status, 200);
    QCOMPARE(HttpProbe::get(
                 kApi + QStringLiteral("/community/comments/%1/replies?page=1&limit=50").arg(id))
                 .data()
                 .toObject()
                 .value(QLatin1String("replies"))
                 .toArray()
                 .size(),
        1);
    // Empty comments, replies into another thread and anonymous comments are refused.
    QCOMPARE(postJsonAs(bob, QStringLiteral("/community/posts/30/comments"), R"({"comment":"   "})")
                 .status,
        400);
    // The parent exists, but in thread 30, so using it in thread 31 is a bad request and not a
    // missing comment.
    QCOMPARE(postJsonAs(bob, QStringLiteral("/community/posts/31/comments"),
                 QStringLiteral(R"({"comment":"x","parent_id":%1})").arg(id).toUtf8())
                 .status,
        400);
    // This helper is given no token, so the comment would be anonymous.
    QCOMPARE(HttpProbe::postJson(kApi + QStringLiteral("/community/posts/30/comments"),
                 {{QStringLiteral("comment"), QStringLiteral("x")}})
                 .status,
        401);
    // Only the author edits or deletes.
    const QString path = kApi + QStringLiteral("/community/comments/%1").arg(id);
    // The PUT and DELETE calls need the token and the content type together, so each user's
    // headers are built once and used again.
    auto carolHeaders = HttpProbe::bearer(carol);
    carolHeaders.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    auto bobHeaders = HttpProbe::bearer(bob);
    bobHeaders.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // Carol has a valid token, so the refusal is 403 and not 401. Both of her attempts come before
    // Bob deletes the comment; afterwards the answer would be 404 whoever asked.
    QCOMPARE(
        HttpProbe::send("PUT", QUrl(path), carolHeaders, R"({"comment":"hijacked"})").status, 403);
    QCOMPARE(HttpProbe::send("DELETE", QUrl(path), carolHeaders).status, 403);
    answer = HttpProbe::send("PUT", QUrl(path), bobHeaders, R"({"comment":"Great film, really"})");
    QCOMPARE(answer.status, 200);
    // The edit answer holds the comment's text directly in its data, unlike the answer to a new
    // comment, which holds an object under the same key.
    QCOMPARE(answer.data().toObject().value(QLatin1String("comment")).toString(),
        QStringLiteral("Great film, really"));
    QCOMPARE(HttpProbe::send("DELETE", QUrl(path), bobHeaders).status, 200);
    // Deleting twice isn't silently accepted: the second call finds nothing and gives 404.
    QCOMPARE(HttpProbe::send("DELETE", QUrl(path), bobHeaders).status, 404);
    // Posts: alice wrote post 121 (seeded); bob may not delete it, she may.
    const QString post = kApi + QStringLiteral("/community/posts/121");
    // Bob's refused attempt must leave the post in place, since Alice's deletion just below has to
    // succeed with 200.
    QCOMPARE(HttpProbe::send("DELETE", QUrl(post), bobHeaders).status, 403);
    QCOMPARE(HttpProbe::send("DELETE", QUrl(post),
                 HttpProbe::bearer(standIn().issueToken(StandInService::Alice)))
                 .status,
        200);
    // With the post gone, its comment thread is gone too and no longer answers with a list.
    QCOMPARE(HttpProbe::get(kApi + QStringLiteral("/community/posts/121/comments?page=1&limit=1"))
                 .status,
        404);
}

void TestStandInServices::streamingOptionsOnBothBases()
{
    // Both bases must give the same results, so that a client can move from one to the other
    // without handling the answers differently.
    for (const QString &base : {QStringLiteral("https://stream.navro.test"),
             QStringLiteral("https://stream-fallback.navro.test")}) {
        const auto movie = HttpProbe::get(base + QStringLiteral("/streaming_api.php/3"));
        QCOMPARE(movie.status, 200);
        // Here data is the array itself, not an object that holds a list.
        const QJsonArray sources = movie.data().toArray();
        QCOMPARE(sources.size(), 3);
        QStringList kinds;
        // The kind is read from source_type, and from source when an entry has no source_type.
        // Both spellings must be handled to get one name for each entry.
        for (const QJsonValue &s : sources)
            kinds << s.toObject()
                         .value(QLatin1String("source_type"))
                         .toString(s.toObject().value(QLatin1String("source")).toString());
        // The order is part of the check, and the lines below rely on it when they take entry 1 as
        // the embed.
        QCOMPARE(kinds,
            (QStringList {
                QStringLiteral("mp4"), QStringLiteral("embed"), QStringLiteral("download")}));
        // The embed address from the answer is opened as it stands, so it must lead to a page that
        // really contains a video element.
        const auto embed
            = HttpProbe::get(sources.at(1).toObject().value(QLatin1String("embed")).toString());
        QCOMPARE(embed.status, 200);
        QVERIFY(embed.body.contains("<video"));
        // An episode that belongs to its series has the same three kinds of sources as a movie.
        QCOMPARE(HttpProbe::get(base + QStringLiteral("/streaming_api.php/61/episode/1"))
                     .data()
                     .toArray()
                     .size(),
            3);
        // An episode of another series, and a movie id given as a series, have no sources.
        QCOMPARE(HttpProbe::get(base + QStringLiteral("/streaming_api.php/62/episode/1"))
                     .data()
                     .toArray()
                     .size(),
            0);
        // Movie 3 has sources of its own, as checked above, but asked for as a series it must give
        // an empty list.
        QCOMPARE(HttpProbe::get(base + QStringLiteral("/streaming_api.php/3/episode/1"))
                     .data()
                     .toArray()
                     .size(),
            0);
    }
}

void TestStandInServices::streamingFaultLeavesTheFallback()
{
    // The pattern isn't the path used in the addresses below. It has to cover both movies on the
    // first base and leave the fallback base alone.
    standIn().setFault(QStringLiteral("/streaming/*"), QStringLiteral("nodata"), 0);
    QCOMPARE(HttpProbe::get(QStringLiteral("https://stream.navro.test/streaming_api.php/3"))
                 .data()
                 .toArray()
                 .size(),
        0);
    // A second id shows that the fault comes from the wildcard and not from one movie.
    QCOMPARE(HttpProbe::get(QStringLiteral("https://stream.navro.test/streaming_api.php/4"))
                 .data()
                 .toArray()
                 .size(),
        0);
    // The same movie, asked for while the fault is still active, so the fallback is shown to work
    // when the first base has nothing.
    QCOMPARE(
        HttpProbe::get(QStringLiteral("https://stream-fallback.navro.test/streaming_api.php/3"))
            .data()
            .toArray()
            .size(),
        3);
    // After clearing, the first base gives its three sources again, which proves that the empty
    // lists came from the fault.
    standIn().clearFaults();
    QCOMPARE(HttpProbe::get(QStringLiteral("https://stream.navro.test/streaming_api.php/3"))
                 .data()
                 .toArray()
                 .size(),
        3);
}

void TestStandInServices::updateCheckAndPackage()
{
    // The client reports 1.11.0 and the offered release is 1.12.0, so an update must be announced.
    const auto check = HttpProbe::get(QStringLiteral(
        "https://ota.navro.test/api/app-update/"
        "check?platform=windows&current_version=5003&current_version_name=1.11.0&device_id=d1"));
    QCOMPARE(check.status, 200);
    QCOMPARE(check.json().value(QLatin1String("update_available")).toBool(), true);
    const QJsonObject version = check.json().value(QLatin1String("version")).toObject();
    QCOMPARE(version.value(QLatin1String("version_name")).toString(), QStringLiteral("1.12.0"));
    const QString url = version.value(QLatin1String("download_url")).toString();
    // The download address must use HTTPS and point to a Windows program, since the check named
    // that platform.
    QVERIFY(url.startsWith(QLatin1String("https://")) && url.endsWith(QLatin1String(".exe")));
    // Asking for identity keeps the package uncompressed, so Content-Length is the size of the
    // file itself and can be compared with file_size.
    const auto package = HttpProbe::get(url, {{"Accept-Encoding", "identity"}});
    QCOMPARE(package.status, 200);
    QCOMPARE(package.header("Content-Length").toLongLong(),
        version.value(QLatin1String("file_size")).toInteger());
    // toHex() gives lower-case digits and the comparison is exact, so file_hash must be in lower
    // case as well.
    QCOMPARE(QString::fromLatin1(
                 QCryptographicHash::hash(package.body, QCryptographicHash::Sha256).toHex()),
        version.value(QLatin1String("file_hash")).toString());
    const auto current = HttpProbe::get(QStringLiteral(
        "https://ota.navro.test/api/app-update/"
        "check?platform=windows&current_version=5100&current_version_name=1.12.0&device_id=d1"));
    // A client that already has 1.12.0 gets no update, and version is then an explicit null, not a
    // missing key.
    QCOMPARE(current.json().value(QLatin1String("update_available")).toBool(), false);
    QVERIFY(current.json().value(QLatin1String("version")).isNull());
    // Without its parameters the check is refused; it doesn't answer that there is no update.
    QCOMPARE(
        HttpProbe::get(QStringLiteral("https://ota.navro.test/api/app-update/check")).status, 400);
    // The status report is sent as a form, not as JSON like the service's other calls.
    const auto report = HttpProbe::send("POST",
        QUrl(QStringLiteral("https://ota.navro.test/api/app-update/status")),
        {{"Content-Type", "application/x-www-form-urlencoded"}},
        "version_id=42&device_id=d1&status=downloading&progress=0");
    QCOMPARE(report.status, 200);

    // Test switches: a wrong digest, forced update and a package without a length.
    QJsonValue configured;
    // call() returns the HTTP status, which is compared with 200. The three settings change the
    // release for the requests that follow, so this block must come after the checks of the normal
    // one.
    QCOMPARE(standIn().call("POST", QStringLiteral("/__admin/release"),
                 {{QStringLiteral("version_overrides"),
                      QJsonObject {{QStringLiteral("file_hash"), QString(64, QLatin1Char('0'))}}},
                     {QStringLiteral("force_update"), true}, {QStringLiteral("omit_length"), true}},
                 &configured),
        200);
    const auto switched = HttpProbe::get(QStringLiteral(
        "https://ota.navro.test/api/app-update/"
        "check?platform=windows&current_version=1&current_version_name=1.11.0&device_id=d1"));
    QCOMPARE(switched.json().value(QLatin1String("force_update")).toBool(), true);
    // The overridden digest is 64 zeros: the right length for SHA-256 but not the package's real
    // digest. A client that verifies its download must therefore reject the file.
    QCOMPARE(switched.json()
                 .value(QLatin1String("version"))
                 .toObject()
                 .value(QLatin1String("file_hash"))
                 .toString(),
        QString(64, QLatin1Char('0')));
    // The address from the first check still works. Only the length header disappears, and the
    // bytes must equal the earlier download.
    const auto unsized = HttpProbe::get(url);
    QCOMPARE(unsized.status, 200);
    QVERIFY(unsized.header("Content-Length").isEmpty());
    QCOMPARE(unsized.body, package.body);
}

namespace {

// The two halves of a PKCE proof. The challenge goes out with the authorize request and the
// verifier is shown only at the token exchange, where the provider hashes it and compares.
struct Pkce
{
    QString verifier;
    QString challenge;
};

Pkce makePkce()
{
    // 32 bytes are 256 bits, which at 6 bits for each character gives 43 characters without
    // padding, the shortest verifier PKCE allows.
    QByteArray bytes(32, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    Pkce pkce;
    pkce.verifier = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The hash is taken over the verifier's text, not over the 32 random bytes behind it. Hashing
    // the bytes would give a challenge that no exchange could match.
    pkce.challenge = QString::fromLatin1(
        QCryptographicHash::hash(pkce.verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return pkce;
}

// Follows the authorize step and returns the redirect's query.
QUrlQuery authorize(const QString &url, const QList<QPair<QString, QString>> &items)
{
    QUrl u(url);
    QUrlQuery query;
    for (const auto &[k, v] : items)
        query.addQueryItem(k, v);
    u.setQuery(query);
    const auto answer = HttpProbe::send("GET", u);
    // Anything but a redirect gives an empty query. A missing item reads as an empty string, so
    // callers notice it when they check the code or the state.
    if (answer.status != 302)
        return {};
    // The target is only read from the Location header. Nobody has to listen on the localhost
    // address, but HttpProbe must not follow the redirect.
    return QUrlQuery(QUrl(QString::fromUtf8(answer.header("Location"))));
}

} // namespace

void TestStandInServices::discordSignInFlow()
{
    const Pkce pkce = makePkce();
    const QString redirect = QStringLiteral("http://localhost:8080");
    // The challenge sent here is tied to the code that comes back, so the exchange below must show
    // the verifier from the same pair.
    const QUrlQuery back = authorize(QStringLiteral("https://discord.com/api/oauth2/authorize"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("scope"), QStringLiteral("identify email")},
            {QStringLiteral("state"), QStringLiteral("s1")},
            {QStringLiteral("code_challenge"), pkce.challenge},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
    // The state must return unchanged, since a client uses it to match the redirect with its own
    // request.
    QCOMPARE(back.queryItemValue(QStringLiteral("state")), QStringLiteral("s1"));
    const QString code = back.queryItemValue(QStringLiteral("code"));
    QVERIFY(!code.isEmpty());
    // The exchange repeats the client id and redirect address from the authorize step and adds the
    // secret and the verifier.
    const auto token = HttpProbe::postForm(QStringLiteral("https://discord.com/api/oauth2/token"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), code}, {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("client_secret"), QStringLiteral("test-discord-secret")},
            {QStringLiteral("code_verifier"), pkce.verifier}});
    QCOMPARE(token.status, 200);
    const QString discordToken = token.json().value(QLatin1String("access_token")).toString();
    QVERIFY(!discordToken.isEmpty());
    // The provider's token isn't used for service calls. It is exchanged here for a session with
    // the service's own token.
    const auto session = HttpProbe::postJson(kApi + QStringLiteral("/auth/discord-signin"),
        {{QStringLiteral("access_token"), discordToken}});
    QCOMPARE(session.status, 200);
    const QJsonObject data = session.data().toObject();
    QCOMPARE(data.value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInteger(),
        StandInService::Dario);
    // The session lasts 86400 seconds, which is 24 hours.
    QCOMPARE(data.value(QLatin1String("expires_in")).toInteger(), 86400);
    const QString serviceToken = data.value(QLatin1String("token")).toString();
    // The token from the session must open the profile, so it is a working one and not just a
    // filled field.
    QCOMPARE(HttpProbe::get(kApi + QStringLiteral("/auth/profile"), HttpProbe::bearer(serviceToken))
                 .status,
        200);
    // A code works once.
    const auto again = HttpProbe::postForm(QStringLiteral("https://discord.com/api/oauth2/token"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), code}, {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("client_secret"), QStringLiteral("test-discord-secret")},
            {QStringLiteral("code_verifier"), pkce.verifier}});
    // The form is the same as in the successful exchange, so the used code is the only reason for
    // the refusal.
    QCOMPARE(again.status, 400);
}

void TestStandInServices::googleSignInFlow()
{
    const Pkce pkce = makePkce();
    const QString redirect = QStringLiteral("http://localhost:8000");
    // No state is sent in this flow, so only the code is read from the redirect.
    const QUrlQuery back = authorize(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"),
        {{QStringLiteral("client_id"), QStringLiteral("test-google-client.apps.example")},
            {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("scope"), QStringLiteral("openid email profile")},
            {QStringLiteral("code_challenge"), pkce.challenge},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
    const QString code = back.queryItemValue(QStringLiteral("code"));
    QVERIFY(!code.isEmpty());
    const auto token = HttpProbe::postForm(QStringLiteral("https://oauth2.googleapis.com/token"),
        {{QStringLiteral("code"), code},
            {QStringLiteral("client_id"), QStringLiteral("test-google-client.apps.example")},
            {QStringLiteral("client_secret"), QStringLiteral("test-google-secret")},
            {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code_verifier"), pkce.verifier}});
    QCOMPARE(token.status, 200);
    const QString idToken = token.json().value(QLatin1String("id_token")).toString();
    const QString access = token.json().value(QLatin1String("access_token")).toString();
    // The id token is three parts joined by dots. Part 1, counted from 0, holds the claims as
    // URL-safe Base64 without padding, which Qt decodes as it is. The signature part isn't checked
    // here.
    const QJsonObject claims = QJsonDocument::fromJson(
        QByteArray::fromBase64(
            idToken.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
                                   .object();
    QCOMPARE(
        claims.value(QLatin1String("email")).toString(), QStringLiteral("elif@gmail.navro.test"));
    // The access token must lead to the same e-mail address as the claims in the id token, so both
    // describe one account.
    const auto info = HttpProbe::get(
        QStringLiteral("https://www.googleapis.com/oauth2/v3/userinfo"), HttpProbe::bearer(access));
    QCOMPARE(info.json().value(QLatin1String("email")).toString(),
        QStringLiteral("elif@gmail.navro.test"));
    QCOMPARE(HttpProbe::get(QStringLiteral("https://www.googleapis.com/oauth2/v3/userinfo")).status,
        401);
    // Either token signs in.
    for (const QString &t : {idToken, access}) {
        // The access token is sent in the id_token field too, so the service has to accept both
        // kinds of token under that one name.
        const auto session = HttpProbe::postJson(
            kApi + QStringLiteral("/auth/google-signin"), {{QStringLiteral("id_token"), t}});
        QCOMPARE(session.status, 200);
        // Both tokens must sign in the same existing user; the second sign-in must not create
        // another account.
        QCOMPARE(session.data()
                     .toObject()
                     .value(QLatin1String("user"))
                     .toObject()
                     .value(QLatin1String("id"))
                     .toInteger(),
            StandInService::Elif);
    }
}

void TestStandInServices::providerRefusals()
{
    const Pkce pkce = makePkce();
    // Refused consent comes back to the redirect with an error and the state.
    QUrlQuery back = authorize(QStringLiteral("https://discord.com/api/oauth2/authorize"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("redirect_uri"), QStringLiteral("http://localhost:8080")},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("state"), QStringLiteral("s2")},
            {QStringLiteral("deny"), QStringLiteral("1")}});
    // There is no code in this case. The refusal still arrives as a redirect, so authorize()
    // returns its query as it does for a success.
    QCOMPARE(back.queryItemValue(QStringLiteral("error")), QStringLiteral("access_denied"));
    QCOMPARE(back.queryItemValue(QStringLiteral("state")), QStringLiteral("s2"));
    // A wrong verifier fails the exchange.
    back = authorize(QStringLiteral("https://discord.com/api/oauth2/authorize"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("redirect_uri"), QStringLiteral("http://localhost:8080")},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("code_challenge"), pkce.challenge},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
    // The code is fresh and the client, secret and redirect address are the ones that work in the
    // sign-in test, so only the verifier can cause the failure.
    const auto token = HttpProbe::postForm(QStringLiteral("https://discord.com/api/oauth2/token"),
        {{QStringLiteral("client_id"), QStringLiteral("100000000000000001")},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), back.queryItemValue(QStringLiteral("code"))},
            {QStringLiteral("redirect_uri"), QStringLiteral("http://localhost:8080")},
            {QStringLiteral("client_secret"), QStringLiteral("test-discord-secret")},
            {QStringLiteral("code_verifier"), QStringLiteral("not-the-verifier")}});
    QCOMPARE(token.status, 400);
    // invalid_grant is the standard OAuth error for a code that can't be redeemed, and clients may
    // act on this exact word.
    QCOMPARE(
        token.json().value(QLatin1String("error")).toString(), QStringLiteral("invalid_grant"));
    // Unknown provider tokens and bad bodies are refused by the service's exchanges.
    auto session = HttpProbe::postJson(kApi + QStringLiteral("/auth/discord-signin"),
        {{QStringLiteral("access_token"), QStringLiteral("dc_nope")}});
    QCOMPARE(session.status, 401);
    // The default of true makes a missing flag fail the test, so the refusal must state false
    // itself.
    QCOMPARE(session.json().value(QLatin1String("success")).toBool(true), false);
    // The JSON breaks off in the middle of an array. A body that can't be parsed gives 400, while
    // a well-formed body with an unknown token gives 401 as above.
    session = HttpProbe::send("POST", QUrl(kApi + QStringLiteral("/auth/google-signin")),
        {{"Content-Type", "application/json"}}, "[1,2");
    QCOMPARE(session.status, 400);
}

// The guiless main starts a core application without a display, which is enough for network
// requests and lets the test run on a machine without a screen.
QTEST_GUILESS_MAIN(TestStandInServices)
#include "test_stand_in_services.moc"
