// The content service's reads against the local stand-in over real HTTPS: every answer shape the
// lists accept, both failure styles with their exact texts, the token rule and the query texts.

#include "app/catalog/content_api.h"
#include "app/core/auth/token_store.h"
#include "app/core/net/response_checks.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/message_error.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace navro;
using navro::platform::MemorySecureStorage;
using navro::test::standIn;
using navro::test::StandInService;

Q_DECLARE_METATYPE(QJsonValue)

namespace {

// Runs a coroutine to its end so that a test can be written as plain sequential code. The 30 s
// allowance is longer than the 10 s limit of the home lists, so a call that times out by itself
// still reports its own error here.
template<typename T> navro::test::TaskOutcome<T> run(QCoro::Task<T> task)
{
    return navro::test::runTask(std::move(task), std::chrono::seconds(30));
}

// The message of the MessageError the outcome failed with ("" when it succeeded).
template<typename T> QString failureMessage(navro::test::TaskOutcome<T> &outcome)
{
    // This check has to come first: rethrowing a null exception pointer is undefined behaviour.
    if (!outcome.error)
        return {};
    try {
        // Rethrowing is how the stored exception gets its real type back. Handlers are tried in
        // order, so the specific one stands before the general one.
        std::rethrow_exception(outcome.error);
    } catch (const MessageError &e) {
        return e.message();
    } catch (const std::exception &e) {
        // The angle-bracket text matches no expected message or prefix in the tables, so an
        // exception of the wrong type fails the comparison and shows its own text in the test
        // output.
        return QStringLiteral("<not a MessageError: ") + QString::fromUtf8(e.what()) + u'>';
    }
    return {};
}

// Builds a small title with an id, a name made from it and a type: title(61, "series") is named
// "T61". The id alone tells the entries apart in the checks.
QJsonObject title(qint64 id, const QString &type = QStringLiteral("movie"))
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("T%1").arg(id)},
        {QStringLiteral("type"), type}};
}

// Ids run upwards from firstId, so titles(24) holds 1 to 24, which is exactly one full page at the
// limit of 24 used by the list tests.
QJsonArray titles(int count, qint64 firstId = 1)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(title(firstId + i));
    return list;
}

// Wraps data as a successful answer. Passing a null value keeps the data member present and null,
// which the tables treat as a different case from an object with no data member at all.
QJsonObject envelope(const QJsonValue &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Keeps the order of the items, so comparing two id lists checks the sequence as well as the
// content.
QList<qint64> ids(const QList<ContentItem> &items)
{
    QList<qint64> out;
    for (const ContentItem &item : items)
        out.append(item.id);
    return out;
}

// The content routes' request log since the last clear.
QJsonArray contentLog()
{
    // The log entries sit under "data" in the answer. An answer without that member gives an empty
    // array, which a check on the number of requests then reports.
    QJsonValue body;
    standIn().call("GET", QStringLiteral("/__admin/content-log"), {}, &body);
    return body.toObject().value(QLatin1String("data")).toArray();
}

// Call this right before the request under test, because the tests take the first log entry to be
// their own request.
void clearContentLog()
{
    standIn().call("DELETE", QStringLiteral("/__admin/content-log"));
}

// Returns the whole session as compact JSON, the form the tests put into storage, and not the bare
// access token. A negative lifetime gives a session that has already expired.
QString storedToken(qint64 lifetimeSeconds)
{
    const QJsonObject session = standIn().issueSession(StandInService::Alice, lifetimeSeconds);
    return QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
}

} // namespace

// Holds no data of its own: each test builds its own ContentApi and, where needed, its own
// storage, so nothing passes from one test to the next through the object.
class TestContentApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test calls this before every test function and, for functions with a table, before every
    // row.
    void init()
    {
        standIn().reset();
        // homeListTimeOut lowers the scale and does not put it back, so this line is what returns
        // the following tests to full-length time limits.
        net::setTimeScale(1.0);
    }

    // Qt Test finds these functions as private slots and pairs a table with its test by name.
    // Renaming one half of a pair without the other leaves the test without its rows.
    void homeLists_data();
    void homeLists();
    void homeListsReadTheSeed();
    void homeListTimeOut();

    void titleListShapes_data();
    void titleListShapes();
    void titleListFailures_data();
    void titleListFailures();
    void titleListBodyAsDecoded_data();
    void titleListBodyAsDecoded();
    void standInShapes_data();
    void standInShapes();
    void queryTexts_data();
    void queryTexts();

    void mangaList_data();
    void mangaList();

    void tokenRule_data();
    void tokenRule();
    void communityPostsSendTheStoredToken();

    void commentThreadAnswers_data();
    void commentThreadAnswers();
};

void TestContentApi::homeLists_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    // Compared only when expectedError is empty; the failure rows leave it as an empty list.
    QTest::addColumn<QList<qint64>>("expectedIds");
    QTest::addColumn<QString>("expectedError");

    const QJsonArray movies {title(1), title(2), title(3)};
    const QJsonArray series {
        title(61, QStringLiteral("series")), title(62, QStringLiteral("series"))};
    // The two id ranges lie apart, so the expected 1, 2, 3, 61, 62 shows both that the lists were
    // joined and which one came first.
    QTest::newRow("movies, then series")
        << 200
        << QJsonValue(envelope(QJsonObject {
               {QStringLiteral("series"), series}, {QStringLiteral("movies"), movies}}))
        << QList<qint64> {1, 2, 3, 61, 62} << QString();
    QTest::newRow("no series member")
        << 200 << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), movies}}))
        << QList<qint64> {1, 2, 3} << QString();
    // An empty data object is a success with no items, while the next row, where data itself is
    // absent, is a format failure. The two cases must stay distinct.
    QTest::newRow("neither member")
        << 200 << QJsonValue(envelope(QJsonObject {})) << QList<qint64> {} << QString();
    QTest::newRow("no data member")
        << 200 << QJsonValue(QJsonObject {{QStringLiteral("success"), true}}) << QList<qint64> {}
        << QStringLiteral("Network error: FormatException: *");
    QTest::newRow("movies not a list")
        << 200 << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), 3}}))
        << QList<qint64> {} << QStringLiteral("Network error: FormatException: *");
    QTest::newRow("a title that is not an object")
        << 200 << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), QJsonArray {1}}}))
        << QList<qint64> {} << QStringLiteral("Network error: FormatException: *");
    QTest::newRow("503") << 503 << QJsonValue(QJsonObject {}) << QList<qint64> {}
                         << QStringLiteral(
                                "Network error: Exception: HTTP 503: Service Unavailable");
    // Only status 200 counts as success here. The body is a good envelope, yet the status decides
    // before the content matters.
    QTest::newRow("201 is a failure")
        << 201 << QJsonValue(envelope(QJsonObject {})) << QList<qint64> {}
        << QStringLiteral("Network error: Exception: HTTP 201: Created");
    QTest::newRow("success false with error")
        << 200
        << QJsonValue(QJsonObject {{QStringLiteral("success"), false},
               {QStringLiteral("error"), QStringLiteral("maintenance")}})
        << QList<qint64> {} << QStringLiteral("Network error: Exception: API Error: maintenance");
    QTest::newRow("success false without error")
        << 200 << QJsonValue(QJsonObject {{QStringLiteral("success"), false}}) << QList<qint64> {}
        << QStringLiteral("Network error: Exception: API Error: Unknown error");
    // The flag must be the JSON boolean. Text that reads "true" ends in the same message as false
    // without an error member.
    QTest::newRow("success as text is not true")
        << 200 << QJsonValue(QJsonObject {{QStringLiteral("success"), QStringLiteral("true")}})
        << QList<qint64> {} << QStringLiteral("Network error: Exception: API Error: Unknown error");
    // A bare list has no success flag and is refused here, whereas the movie and series lists
    // accept the same body as a page.
    QTest::newRow("a bare list") << 200 << QJsonValue(titles(2)) << QList<qint64> {}
                                 << QStringLiteral(
                                        "Network error: Exception: API Error: Unknown error");
    // The string has to reach the client as raw text for this row to work. Encoded as a JSON
    // string it would be valid JSON and could not give the parse failure expected here.
    QTest::newRow("not JSON") << 200 << QJsonValue(QStringLiteral("{\"success\": tru"))
                              << QList<qint64> {}
                              << QStringLiteral("Network error: FormatException: *");
}

void TestContentApi::homeLists()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(QList<qint64>, expectedIds);
    QFETCH(QString, expectedError);

    ContentApi api;
    // Both home lists follow the same rules, so every row is played against each path in turn. The
    // answer is planted under the same path that picks the call.
    for (const QString &path :
        {QStringLiteral("/api/content/featured"), QStringLiteral("/api/content/trending")}) {
        standIn().setAnswer(path, status, body);
        auto outcome = run(
            path.endsWith(QLatin1String("featured")) ? api.fetchFeatured() : api.fetchTrending());
        const QString error = failureMessage(outcome);
        if (expectedError.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(ids(outcome.get()), expectedIds);
        } else if (expectedError.endsWith(u'*')) {
            // Removes the star and compares the start only, which leaves the parser's detail after
            // "FormatException: " free to vary.
            QVERIFY2(error.startsWith(expectedError.chopped(1)), qPrintable(error));
        } else {
            QCOMPARE(error, expectedError);
        }
    }
}

void TestContentApi::homeListsReadTheSeed()
{
    ContentApi api;
    auto outcome = run(api.fetchFeatured());
    QVERIFY(outcome.ok());
    const QList<ContentItem> items = outcome.get();
    // Without this check an empty list would have no types to compare.
    QVERIFY(!items.isEmpty());
    // Movies first, then series, each in the service's order.
    qsizetype firstSeries = items.size();
    // Finds where the series begin. If there are none, firstSeries stays at the size of the list
    // and the later loop has nothing to check.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].type == QLatin1String("series")) {
            firstSeries = i;
            break;
        }
    // The first item must not be a series, so the seed has to supply at least one movie.
    QVERIFY(firstSeries > 0);
    // Past the first series nothing else may appear: movie, series, movie would fail at index 2.
    for (qsizetype i = firstSeries; i < items.size(); ++i)
        QCOMPARE(items[i].type, QStringLiteral("series"));

    // The stand-in's faults reach the caller as envelope failures.
    for (const QString &fault : {QStringLiteral("html"), QStringLiteral("truncate"),
             QStringLiteral("drop"), QStringLiteral("empty")}) {
        // The faults break the exchange in different ways, yet each must end in the one prefix
        // that callers can rely on. The fault's name is printed if it does not.
        standIn().setFault(QStringLiteral("/api/content/trending"), fault);
        auto failed = run(api.fetchTrending());
        QVERIFY2(
            failureMessage(failed).startsWith(QLatin1String("Network error: ")), qPrintable(fault));
    }
}

void TestContentApi::homeListTimeOut()
{
    // The 10 s limit covers the whole exchange; run at 1/20 it is 500 ms.
    net::setTimeScale(0.05);
    // The delay is far longer than the scaled limit, so the call can only end early by giving up.
    // The scale has to be set before the call starts.
    standIn().setFault(QStringLiteral("/api/content/featured"), QStringLiteral("delay=3000"));
    ContentApi api;
    QElapsedTimer clock;
    clock.start();
    auto outcome = run(api.fetchFeatured());
    // The bound sits between the 500 ms limit and the 3000 ms delay. It leaves about two seconds
    // for a slow machine and still fails if the call waits for the late answer.
    QVERIFY(clock.elapsed() < 2500);
    QVERIFY2(failureMessage(outcome).startsWith(QLatin1String("Network error: ")),
        qPrintable(failureMessage(outcome)));
}

// All rows use a limit of 24. The expected values follow one pattern: a missing total becomes the
// item count, missing totalPages is the total divided by the limit, rounded up and at least 1, and
// a missing hasNext is true when the page is below totalPages or the page is full.
void TestContentApi::titleListShapes_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("totalPages");
    QTest::addColumn<bool>("hasNext");

    // A bare list says nothing about further pages. With 24 of 24 items there may be more, so
    // hasNext is true although totalPages is 1; the ten items of the next row fall short and give
    // false.
    QTest::newRow("bare list, full page")
        << QJsonValue(titles(24)) << 1 << 24 << qint64(24) << qint64(1) << true;
    QTest::newRow("bare list, short page")
        << QJsonValue(titles(10)) << 1 << 10 << qint64(10) << qint64(1) << false;
    const QJsonObject total50 {{QStringLiteral("total"), 50}};
    // 50 / 24 is a little over 2, so there are 3 pages, and page 1 is below 3.
    QTest::newRow("envelope, total only, page 1") << QJsonValue(envelope(QJsonObject {
        {QStringLiteral("movies"), titles(24)}, {QStringLiteral("pagination"), total50}}))
                                                  << 1 << 24 << qint64(50) << qint64(3) << true;
    QTest::newRow("envelope, total only, last page") << QJsonValue(envelope(QJsonObject {
        {QStringLiteral("movies"), titles(2)}, {QStringLiteral("pagination"), total50}}))
                                                     << 3 << 2 << qint64(50) << qint64(3) << false;
    // The given page count is kept and the total falls back to the 24 items. Page 5 is not below
    // 5, so it is the full page alone that makes hasNext true.
    QTest::newRow("totalPages 5 on page 5, full page")
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), titles(24)},
               {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("totalPages"), 5}}}}))
        << 5 << 24 << qint64(24) << qint64(5) << true;
    // 0 / 24 would give no pages, so this row fixes the lower bound of 1 for an empty result.
    QTest::newRow("total 0 gives one page")
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), QJsonArray {}},
               {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("total"), 0}}}}))
        << 1 << 0 << qint64(0) << qint64(1) << false;
    // The full page would suggest more, but an explicit value from the service overrides that
    // guess.
    QTest::newRow("service hasNext wins")
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), titles(24)},
               {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("hasNext"), false}}}}))
        << 1 << 24 << qint64(24) << qint64(1) << false;
    // The data object has no pagination, so the one beside it is used. The given 9 pages stand,
    // although 99 / 24 would round up to 5.
    QTest::newRow("top-level pagination of an envelope")
        << QJsonValue(QJsonObject {{QStringLiteral("success"), true},
               {QStringLiteral("data"), QJsonObject {{QStringLiteral("movies"), titles(3)}}},
               {QStringLiteral("pagination"),
                   QJsonObject {{QStringLiteral("total"), 99}, {QStringLiteral("totalPages"), 9}}}})
        << 1 << 3 << qint64(99) << qint64(9) << true;
    QTest::newRow("data as a list")
        << QJsonValue(envelope(titles(4))) << 1 << 4 << qint64(4) << qint64(1) << false;
    // Missing or null data gives an empty first page and no error, unlike the home lists, where a
    // missing data member is a failure.
    QTest::newRow("data missing") << QJsonValue(QJsonObject {{QStringLiteral("success"), true}})
                                  << 1 << 0 << qint64(0) << qint64(1) << false;
    QTest::newRow("data null") << QJsonValue(envelope(QJsonValue::Null)) << 1 << 0 << qint64(0)
                               << qint64(1) << false;
    // 30 / 24 rounds up to 2, so page 2 is the last one, and 5 items do not fill it. The unknown
    // member is ignored.
    QTest::newRow("plain object with pagination")
        << QJsonValue(QJsonObject {{QStringLiteral("movies"), titles(5)},
               {QStringLiteral("pagination"),
                   QJsonObject {{QStringLiteral("total"), 30}, {QStringLiteral("extra"), 1}}}})
        << 2 << 5 << qint64(30) << qint64(2) << false;
    QTest::newRow("plain object without movies")
        << QJsonValue(QJsonObject {{QStringLiteral("other"), 1}}) << 1 << 0 << qint64(0)
        << qint64(1) << false;
    // These last two bodies are valid JSON but neither a list nor an object, and they read as an
    // empty page.
    QTest::newRow("a JSON text") << QJsonValue(QStringLiteral("\"hello\"")) << 1 << 0 << qint64(0)
                                 << qint64(1) << false;
    QTest::newRow("null") << QJsonValue(QStringLiteral("null")) << 1 << 0 << qint64(0) << qint64(1)
                          << false;
}

void TestContentApi::titleListShapes()
{
    QFETCH(QJsonValue, body);
    QFETCH(int, page);
    QFETCH(int, itemCount);
    QFETCH(qint64, total);
    QFETCH(qint64, totalPages);
    QFETCH(bool, hasNext);

    ContentApi api;
    standIn().setAnswer(QStringLiteral("/api/content/movies"), 200, body);
    auto outcome = run(api.listMovies(24, page));
    QCOMPARE(failureMessage(outcome), QString());
    const TitleListPage result = outcome.get();
    QCOMPARE(result.items.size(), itemCount);
    // The expected page and limit are the ones sent with the request, so the result must echo them
    // even when the answer does not mention them. Comparing field by field lets a failure name the
    // field.
    const CatalogPagination expected {page, 24, total, totalPages, hasNext};
    QCOMPARE(result.pagination.page, expected.page);
    QCOMPARE(result.pagination.limit, expected.limit);
    QCOMPARE(result.pagination.total, expected.total);
    QCOMPARE(result.pagination.totalPages, expected.totalPages);
    QCOMPARE(result.pagination.hasNext, expected.hasNext);
}

void TestContentApi::titleListFailures_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QString>("expectedError");

    // The two lists word a bad status differently: movies repeats its own prefix and gives only
    // the code, while series gives the code and the reason. The texts are compared in full, so
    // merging the two paths would break a row.
    QTest::newRow("movies 500: the prefix twice")
        << false << 500 << QJsonValue(QJsonObject {})
        << QStringLiteral("Failed to load movies: Exception: Failed to load movies: 500");
    QTest::newRow("series 404: status and reason")
        << true << 404 << QJsonValue(QJsonObject {})
        << QStringLiteral("Failed to load series: Exception: HTTP 404: Not Found");
    // Numbers given as text are not converted. One bad paging field fails the whole call although
    // both titles are readable.
    QTest::newRow("total as text")
        << false << 200
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("movies"), titles(2)},
               {QStringLiteral("pagination"),
                   QJsonObject {{QStringLiteral("total"), QStringLiteral("50")}}}}))
        << QStringLiteral("Failed to load movies: FormatException: *");
    QTest::newRow("hasNext as text")
        << true << 200
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("series"), titles(2)},
               {QStringLiteral("pagination"),
                   QJsonObject {{QStringLiteral("hasNext"), QStringLiteral("yes")}}}}))
        << QStringLiteral("Failed to load series: FormatException: *");
    // A successful envelope whose data object lacks the requested list is an error, whereas a
    // plain object without it is an empty page in the shapes table.
    QTest::newRow("data object without the list")
        << false << 200 << QJsonValue(envelope(QJsonObject {{QStringLiteral("series"), titles(2)}}))
        << QStringLiteral("Failed to load movies: FormatException: *");
    QTest::newRow("list member of another kind")
        << true << 200
        << QJsonValue(QJsonObject {{QStringLiteral("series"), QStringLiteral("none")}})
        << QStringLiteral("Failed to load series: FormatException: *");
    // One bad entry fails the entire list; the good title before it is not returned as a partial
    // result.
    QTest::newRow("a title that is not an object")
        << false << 200 << QJsonValue(QJsonArray {title(1), 7})
        << QStringLiteral("Failed to load movies: FormatException: *");
    QTest::newRow("a title without id")
        << false << 200
        << QJsonValue(QJsonArray {QJsonObject {{QStringLiteral("title"), QStringLiteral("x")}}})
        << QStringLiteral("Failed to load movies: FormatException: *");
}

void TestContentApi::titleListFailures()
{
    QFETCH(bool, series);
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(QString, expectedError);

    ContentApi api;
    standIn().setAnswer(
        series ? QStringLiteral("/api/content/series") : QStringLiteral("/api/content/movies"),
        status, body);
    auto outcome = run(series ? api.listSeries(24) : api.listMovies(24));
    const QString error = failureMessage(outcome);
    if (expectedError.endsWith(u'*'))
        QVERIFY2(error.startsWith(expectedError.chopped(1)), qPrintable(error));
    else
        QCOMPARE(error, expectedError);
}

// Reading the body (items straight from the bytes where the envelope is the usual one) gives what
// reading the decoded body gives: the same page or the same error.
void TestContentApi::titleListBodyAsDecoded_data()
{
    // The bodies are raw bytes because a QJsonObject sorts its keys and cannot hold a repeated key
    // or broken syntax, which are the cases where two readers could differ.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");

    const QByteArray item = R"({"id":"7","title":"T","poster":"p.jpg","genres":["A"]})";
    // Puts the list before the pagination inside data. For example usual("movies", "", "{}") gives
    // {"success":true,"data":{"movies":[],"pagination":{}}}.
    const auto usual = [&](const QByteArray &key, const QByteArray &items,
                           const QByteArray &pagination) -> QByteArray {
        return "{\"success\":true,\"data\":{\"" + key + "\":[" + items
            + "],\"pagination\":" + pagination + "}}";
    };
    QTest::newRow("usual") << usual("movies", item + "," + item, R"({"total":50})") << "movies";
    QTest::newRow("usual series") << usual("series", item, R"({"hasNext":true})") << "series";
    QTest::newRow("empty list") << usual("movies", "", "{}") << "movies";
    QTest::newRow("other key asked") << usual("series", item, "{}") << "movies";
    // The nested list has id 1 and the outer one id 2, so a reader that picks the other list shows
    // up in the comparison.
    QTest::newRow("not a success")
        << QByteArray(R"({"success":false,"data":{"movies":[{"id":1}]},"movies":[{"id":2}]})")
        << "movies";
    QTest::newRow("success as text")
        << QByteArray(R"({"success":"true","data":{"movies":[{"id":1}]}})") << "movies";
    QTest::newRow("bad title") << usual("movies", R"({"id":"x"})", "{}") << "movies";
    QTest::newRow("bad pagination") << usual("movies", item, R"({"total":"50"})") << "movies";
    // The list is complete before the syntax error. A reader that works straight from the bytes
    // must not hand out those items as a success.
    QTest::newRow("malformed after the list")
        << QByteArray(R"({"success":true,"data":{"movies":[{"id":1}],"pagination":{"total":}}})")
        << "movies";
    // The text ends in {}}} and losing three characters leaves the pagination object and both
    // outer objects open.
    QTest::newRow("truncated") << usual("movies", item, "{}").chopped(3) << "movies";
    // For repeated keys the rule is only that both readers settle on the same one. The next row
    // asks the same about the list inside data.
    QTest::newRow("data twice") << QByteArray(
        R"({"success":true,"data":{"movies":[{"id":1}]},"data":{"movies":[]}})")
                                << "movies";
    QTest::newRow("list twice") << QByteArray(
        R"({"success":true,"data":{"movies":[{"id":1}],"movies":[]}})")
                                << "movies";
}

void TestContentApi::titleListBodyAsDecoded()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    // Decoding happens inside the try block, so syntax errors are caught like format errors. A
    // failed read returns a default page, which makes the two pages equal when both readers fail
    // and leaves the error texts to decide.
    const auto read = [&](bool fromBody) -> std::pair<TitleListPage, QString> {
        try {
            return {fromBody ? ContentApi::readTitleListBody(body, key, 2, 24)
                             : ContentApi::readTitleList(decodeJson(body), key, 2, 24),
                QString()};
        } catch (const std::exception &e) {
            return {TitleListPage(), QString::fromUtf8(e.what())};
        }
    };
    const auto [fromBody, bodyError] = read(true);
    const auto [decoded, decodedError] = read(false);
    // Compares the full messages, including the detail that other tests leave open with a star.
    QCOMPARE(bodyError, decodedError);
    QVERIFY(fromBody.items == decoded.items);
    QVERIFY(fromBody.pagination == decoded.pagination);
}

void TestContentApi::standInShapes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("envelope") << QStringLiteral("envelope");
    QTest::newRow("bare list") << QStringLiteral("list");
    QTest::newRow("movies and pagination") << QStringLiteral("plain");
}

void TestContentApi::standInShapes()
{
    QFETCH(QString, shape);
    ContentApi api;
    for (const bool series : {false, true}) {
        // The shape is posted again before each of the two reads, with a count of 1.
        standIn().call("POST", QStringLiteral("/__admin/content-shape"),
            {{QStringLiteral("shape"), shape}, {QStringLiteral("count"), 1}});
        auto outcome = run(series ? api.listSeries(24) : api.listMovies(24));
        QCOMPARE(failureMessage(outcome), QString());
        const TitleListPage page = outcome.get();
        QCOMPARE(page.items.size(), 24);
        for (const ContentItem &item : page.items)
            QCOMPARE(item.type, series ? QStringLiteral("series") : QStringLiteral("movie"));
        // A full bare list may have more; the service's own pagination knows.
        QVERIFY(page.pagination.hasNext);
        // A bare list carries no total, so the 24 items are counted. The other shapes report the
        // seed's totals, 30 series or 60 movies, which make 2 and 3 pages and so leave a next page
        // after the first.
        QCOMPARE(page.pagination.total, shape == QLatin1String("list") ? 24 : (series ? 30 : 60));
    }
}

void TestContentApi::queryTexts_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("expected");

    // Holds the parameters that the test's call always sends, and adds the extra ones of a row.
    // The values are text because they are compared with a logged query string.
    const auto base = [](QJsonObject extra) {
        QJsonObject q {{QStringLiteral("page"), QStringLiteral("2")},
            {QStringLiteral("limit"), QStringLiteral("24")},
            {QStringLiteral("sort"), QStringLiteral("popular")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            q.insert(it.key(), it.value());
        return q;
    };
    QTest::newRow("no genre, no query") << QString() << QString() << base({});
    QTest::newRow("genre All is not sent") << QStringLiteral("All") << QString() << base({});
    QTest::newRow("genre sent unchanged") << QStringLiteral(
        "Action") << QString() << base({{QStringLiteral("genre"), QStringLiteral("Action")}});
    QTest::newRow("genre not trimmed") << QStringLiteral(
        " Action") << QString() << base({{QStringLiteral("genre"), QStringLiteral(" Action")}});
    QTest::newRow("blank query not sent") << QString() << QStringLiteral("   ") << base({});
    QTest::newRow("query trimmed") << QString() << QStringLiteral("  signal  ")
                                   << base({{QStringLiteral("query"), QStringLiteral("signal")}});
    // Unless these characters are escaped, the & would start a new parameter and the + could
    // arrive as a space. The text must come back from the log unchanged.
    QTest::newRow("reserved characters")
        << QString() << QStringLiteral("a&b=c+d%")
        << base({{QStringLiteral("query"), QStringLiteral("a&b=c+d%")}});
}

void TestContentApi::queryTexts()
{
    QFETCH(QString, genre);
    QFETCH(QString, query);
    QFETCH(QJsonObject, expected);

    // A valid stored token is never sent with a catalog read.
    MemorySecureStorage storage;
    // With empty storage the authorization check below would pass simply because there was nothing
    // to send.
    storage.setEntry(TokenStore::tokenKey, storedToken(3600));
    ContentApi api(&storage);
    // Clearing comes after the session is issued and directly before the call, so the log must
    // hold exactly one request. A repeated request would fail the size check too.
    clearContentLog();
    auto outcome = run(api.listMovies(24, 2, QStringLiteral("popular"), genre, query));
    QCOMPARE(failureMessage(outcome), QString());
    const QJsonArray log = contentLog();
    QCOMPARE(log.size(), 1);
    const QJsonObject request = log.first().toObject();
    QCOMPARE(
        request.value(QLatin1String("path")).toString(), QStringLiteral("/api/content/movies"));
    // Compares the whole query, so a parameter that should not be sent has to be absent; sending
    // it blank would fail.
    QCOMPARE(request.value(QLatin1String("query")).toObject(), expected);
    QCOMPARE(request.value(QLatin1String("authorization")).toBool(), false);
    const QJsonArray headers = request.value(QLatin1String("headers")).toArray();
    QVERIFY(!headers.contains(QStringLiteral("content-type")));
    QVERIFY(!headers.contains(QStringLiteral("accept")));
}

void TestContentApi::mangaList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QJsonObject>("pagination");
    QTest::addColumn<QString>("expectedError");

    const QJsonObject manga {
        {QStringLiteral("id"), 91}, {QStringLiteral("title"), QStringLiteral("M")}};
    // The paging object made up when the service sends none. It has no hasNext member, and its
    // total is the number of mangas returned.
    const QJsonObject synthesised {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 24},
        {QStringLiteral("total"), 0}, {QStringLiteral("totalPages"), 1}};
    // A list that the title calls would read as a page gives no mangas here, and no error either.
    QTest::newRow("bare list gives nothing")
        << 200 << QJsonValue(QJsonArray {manga}) << 0 << synthesised << QString();
    // The object comes back as the service wrote it, unknown members included, and without the
    // missing limit or totals being filled in.
    const QJsonObject own {{QStringLiteral("page"), 1}, {QStringLiteral("hasNext"), true},
        {QStringLiteral("extra"), QStringLiteral("kept")}};
    QTest::newRow("service pagination passed through")
        << 200
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("mangas"), QJsonArray {manga}},
               {QStringLiteral("pagination"), own}}))
        << 1 << own << QString();
    QTest::newRow("no pagination: synthesised with the count")
        << 200 << QJsonValue(QJsonObject {{QStringLiteral("mangas"), QJsonArray {manga, manga}}})
        << 2
        << QJsonObject {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 24},
               {QStringLiteral("total"), 2}, {QStringLiteral("totalPages"), 1}}
        << QString();
    QTest::newRow("404") << 404 << QJsonValue(QJsonObject {}) << 0 << QJsonObject {}
                         << QStringLiteral("Failed to load mangas: Exception: HTTP 404: Not Found");
    QTest::newRow("mangas not a list")
        << 200 << QJsonValue(envelope(QJsonObject {{QStringLiteral("mangas"), 5}})) << 0
        << QJsonObject {} << QStringLiteral("Failed to load mangas: FormatException: *");
    QTest::newRow("pagination not an object")
        << 200
        << QJsonValue(envelope(QJsonObject {
               {QStringLiteral("mangas"), QJsonArray {}}, {QStringLiteral("pagination"), 3}}))
        << 0 << QJsonObject {} << QStringLiteral("Failed to load mangas: FormatException: *");
}

void TestContentApi::mangaList()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(int, itemCount);
    QFETCH(QJsonObject, pagination);
    QFETCH(QString, expectedError);

    ContentApi api;
    standIn().setAnswer(QStringLiteral("/api/content/mangas"), status, body);
    auto outcome = run(api.listMangas(24));
    const QString error = failureMessage(outcome);
    // Failure rows stop here: there is no page to read, and their itemCount and pagination columns
    // are only fillers.
    if (!expectedError.isEmpty()) {
        if (expectedError.endsWith(u'*'))
            QVERIFY2(error.startsWith(expectedError.chopped(1)), qPrintable(error));
        else
            QCOMPARE(error, expectedError);
        return;
    }
    QCOMPARE(error, QString());
    const MangaListPage page = outcome.get();
    QCOMPARE(page.mangas.size(), itemCount);
    QCOMPARE(page.pagination, pagination);

    // The seeded route: "title" still goes with sort_order "desc".
    clearContentLog();
    auto seeded = run(api.listMangas(24, 2, QStringLiteral("title")));
    QVERIFY(seeded.ok());
    const QJsonObject query
        = contentLog().first().toObject().value(QLatin1String("query")).toObject();
    // The manga route names its parameters sort_by and sort_order where the title lists use sort.
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    QCOMPARE(query,
        (QJsonObject {{QStringLiteral("page"), QStringLiteral("2")},
            {QStringLiteral("limit"), QStringLiteral("24")},
            {QStringLiteral("sort_by"), QStringLiteral("title")},
            {QStringLiteral("sort_order"), QStringLiteral("desc")}}));
}

void TestContentApi::tokenRule_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<qint64>("storedLifetime"); // 0: nothing stored
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<QString>("expected"); // "argument", "stored" or ""

    QTest::newRow("argument wins over a stored token")
        << QStringLiteral("given") << qint64(3600) << false << QStringLiteral("argument");
    QTest::newRow("stored, not expired")
        << QString() << qint64(3600) << false << QStringLiteral("stored");
    // The session ran out a minute ago. The answer is an empty token, as for a guest, and the call
    // still succeeds.
    QTest::newRow("stored, expired: none, no refresh")
        << QString() << qint64(-60) << false << QString();
    QTest::newRow("nothing stored") << QString() << qint64(0) << false << QString();
    // A valid session is present but the read fails. That too counts as having no token and must
    // not surface as an error.
    QTest::newRow("store cannot be read") << QString() << qint64(3600) << true << QString();
}

void TestContentApi::tokenRule()
{
    QFETCH(QString, argument);
    QFETCH(qint64, storedLifetime);
    QFETCH(bool, storeFails);
    QFETCH(QString, expected);

    MemorySecureStorage storage;
    QString storedAccess;
    if (storedLifetime != 0) {
        // The same text is stored and then parsed for the expected access token. Issuing a second
        // session for the comparison could yield a different token.
        const QString text = storedToken(storedLifetime);
        storage.setEntry(TokenStore::tokenKey, text);
        storedAccess = QJsonDocument::fromJson(text.toUtf8())
                           .object()
                           .value(QLatin1String("access_token"))
                           .toString();
    }
    // Set after the entry is written, so the failure applies to the lookup under test and not to
    // the preparation.
    if (storeFails)
        storage.setFailure(QStringLiteral("keyring locked"));
    ContentApi api(&storage);
    auto outcome = run(api.userToken(argument));
    // Holds for every row: whatever state the storage is in, looking up a token does not fail.
    QVERIFY(outcome.ok());
    const QString token = outcome.get();
    if (expected == QLatin1String("argument"))
        QCOMPARE(token, argument);
    else if (expected == QLatin1String("stored"))
        QCOMPARE(token, storedAccess);
    else
        QCOMPARE(token, QString());
    // The stored token is left as it was: nothing refreshed or removed.
    if (storedLifetime != 0 && !storeFails)
        QVERIFY(storage.entries().contains(TokenStore::tokenKey));
}

void TestContentApi::communityPostsSendTheStoredToken()
{
    MemorySecureStorage storage;
    storage.setEntry(TokenStore::tokenKey, storedToken(3600));
    ContentApi api(&storage);
    // The following feed needs a token: it answers only because the stored one is sent.
    auto outcome = run(
        api.listCommunityPosts(6, 1, QStringLiteral("newest"), {}, QStringLiteral("following")));
    QCOMPARE(failureMessage(outcome), QString());

    // The same request with empty storage is refused with 401, which shows that the stored token
    // made the first call succeed.
    MemorySecureStorage empty;
    ContentApi guest(&empty);
    auto refused = run(
        guest.listCommunityPosts(6, 1, QStringLiteral("newest"), {}, QStringLiteral("following")));
    QVERIFY2(
        failureMessage(refused).startsWith(QLatin1String("Network error: Exception: HTTP 401")),
        qPrintable(failureMessage(refused)));

    // The default feed answers a guest, so the refusal above belongs to the following feed and not
    // to community reads in general.
    auto home = run(guest.listCommunityPosts(6, 1));
    QCOMPARE(failureMessage(home), QString());
    QCOMPARE(home.get().posts.size(), 6);
}

// The comment count the details pages read: a successful envelope must carry an object; anything
// else there is a failure (as the comment section's own call reads it), never an empty thread.
void TestContentApi::commentThreadAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<qint64>("total"); // -1: the call fails
    QTest::addColumn<QString>("expectedError");

    // One comment but a total of 7, so a result of 7 can only come from the pagination and not
    // from counting.
    const QJsonObject page {{QStringLiteral("comments"), QJsonArray {QJsonObject {}}},
        {QStringLiteral("pagination"), QJsonObject {{QStringLiteral("total"), 7}}}};
    QTest::newRow("thread with its total")
        << 200 << QJsonValue(envelope(page)) << qint64(7) << QString();
    // The entries are plain numbers: counting does not look inside them, and the result 2 is
    // reported as the pagination total.
    QTest::newRow("no pagination: the comments counted")
        << 200
        << QJsonValue(envelope(QJsonObject {{QStringLiteral("comments"), QJsonArray {1, 2}}}))
        << qint64(2) << QString();
    // Here an unsuccessful envelope means a thread with no comments, whereas the home lists turn
    // the same body into an error.
    QTest::newRow("not a success: no comments")
        << 200 << QJsonValue(QJsonObject {{QStringLiteral("success"), false}}) << qint64(0)
        << QString();
    QTest::newRow("data a list") << 200 << QJsonValue(envelope(QJsonArray {page})) << qint64(-1)
                                 << QStringLiteral("Network error: FormatException: data is not an "
                                                   "object*");
    QTest::newRow("data null") << 200 << QJsonValue(envelope(QJsonValue::Null)) << qint64(-1)
                               << QStringLiteral("Network error: FormatException: data is not an "
                                                 "object*");
    QTest::newRow("data a number") << 200 << QJsonValue(envelope(12)) << qint64(-1)
                                   << QStringLiteral("Network error: FormatException: data is not "
                                                     "an object*");
    QTest::newRow("status 500") << 500 << QJsonValue(QJsonObject {}) << qint64(-1)
                                << QStringLiteral("Network error: Exception: HTTP 500*");
}

void TestContentApi::commentThreadAnswers()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(qint64, total);
    QFETCH(QString, expectedError);

    ContentApi api;
    // The 5 in this path is the second argument of listComments below; the two must change
    // together, or the planted answer is not the one read.
    standIn().setAnswer(QStringLiteral("/api/community/posts/5/comments"), status, body);
    auto outcome = run(api.listComments(1, 5));
    const QString error = failureMessage(outcome);
    // A negative total marks a row that must fail. Its expected text ends in a star, which is
    // dropped before the comparison, and the return avoids reading a result that does not exist.
    if (total < 0) {
        QVERIFY2(error.startsWith(expectedError.chopped(1)), qPrintable(error));
        return;
    }
    QCOMPARE(error, QString());
    const QJsonObject result = outcome.get();
    // The total is read from the result's pagination in every successful row, including the one
    // where the service sent none, so the call itself has to fill it in.
    QCOMPARE(result.value(QLatin1String("pagination"))
                 .toObject()
                 .value(QLatin1String("total"))
                 .toInteger(),
        total);
}

// Supplies main for the test program. The moc output is included after it because a class with
// Q_OBJECT defined in a source file needs its generated code in the same translation unit.
QTEST_MAIN(TestContentApi)
#include "test_content_api.moc"
