// The library's calls against the stand-in: adding to and deleting collections, the failure texts
// of the collection reads, removing a history entry, the request service's calls (signed out,
// refused, an HTML page, a stalled service), and the requests' status poll across a reload.
#include "app/core/auth/api_client.h"
#include "app/core/net/time_scale.h"
#include "app/library/collections_api.h"
#include "app/library/content_request_service.h"
#include "app/library/content_requests_model.h"
#include "app/playback/watch_history_service.h"
#include "tests/library/library_test_support.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace navro;
using namespace navro::library;
using navro::test::LibrarySession;
using navro::test::runTask;
using navro::test::standIn;
using navro::test::StandInService;
using namespace std::chrono_literals;

namespace {

// Runs a task to its end and hands back its value, for calls that must finish normally. An
// unfinished task ends the whole test program through qFatal, because QVERIFY leaves its function
// with a bare return and so can't be used where a value has to be returned. The limit is 20 s
// unless the caller passes another.
template<typename T> T valueOf(QCoro::Task<T> task, std::chrono::milliseconds watchdog = 20s)
{
    auto outcome = runTask(std::move(task), watchdog);
    if (!outcome.ok())
        qFatal("the task did not finish");
    // The ok() check has to come first: value is dereferenced here without another test.
    return *outcome.value;
}

// Turns the exception a task ends with into its text, for comparing whole messages. A task that
// ends normally gives an empty string, so a comparison with a non-empty expected text then fails
// instead of passing unnoticed.
QString failureOf(QCoro::Task<QJsonObject> task)
{
    auto outcome = runTask(std::move(task), 20s);
    try {
        // get() is called for its exception alone; a value it returns is dropped.
        outcome.get();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestLibraryServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { standIn(); }
    // Runs before each data row too, not just before each test function. The rows of
    // deleteCollection depend on that: the first one deletes collection 2, and the second expects
    // to find it still there.
    void init()
    {
        standIn().reset();
        net::setTimeScale(1.0);
    }
    // Also runs when a failed check has left the test early, so the 0.05 scale of
    // requestServiceAnswers can't shorten the time limits of a later test.
    void cleanup() { net::setTimeScale(1.0); }

    // The rows fix what counts as added. A 409 does, whatever its body says, since the title is in
    // the collection either way. A 200 or 201 isn't enough by itself: without a JSON body
    // reporting success the result is false. A 500 is a failure even though its body claims
    // success.
    void addToCollection_data()
    {
        QTest::addColumn<int>("status"); // 0: the stand-in's own answer
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("content");
        QTest::addColumn<bool>("added");
        QTest::newRow("added") << 0 << QString() << qint64(5) << true;
        QTest::newRow("already there (the stand-in's 409)") << 0 << QString() << qint64(1) << true;
        QTest::newRow("409 with success false")
            << 409 << R"({"success": false})" << qint64(5) << true;
        QTest::newRow("409 whose body is no JSON")
            << 409 << "<html>conflict</html>" << qint64(5) << true;
        QTest::newRow("200 with success false")
            << 200 << R"({"success": false})" << qint64(5) << false;
        QTest::newRow("201 whose body is no JSON")
            << 201 << "<html>proxy</html>" << qint64(5) << false;
        QTest::newRow("200 with an empty body") << 200 << "" << qint64(5) << false;
        QTest::newRow("500") << 500 << R"({"success": true})" << qint64(5) << false;
        QTest::newRow("an unknown title") << 0 << QString() << qint64(99999) << false;
    }
    void addToCollection()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(qint64, content);
        QFETCH(bool, added);
        if (status != 0)
            standIn().setRawAnswer(QStringLiteral("/api/user/collection"), status, body,
                QStringLiteral("text/html"), 1, QStringLiteral("POST"));
        LibrarySession alice(StandInService::Alice);
        QCOMPARE(valueOf(CollectionsApi::addToCollection(alice.pointer(), 1, content)), added);
    }

    // Two separate results are checked: what the call reports (deleted) and whether the collection
    // is really still there (stays). The singular path is a fallback for a 404 on the plural one;
    // a 200 that reports failure is final.
    void deleteCollection_data()
    {
        QTest::addColumn<int>("pluralStatus"); // 0: the stand-in's own answer
        QTest::addColumn<QJsonValue>("pluralBody");
        QTest::addColumn<int>("singularStatus");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("stays");
        const QJsonValue refused(QJsonObject {{"success", false}});
        QTest::newRow("the plural form deletes") << 0 << QJsonValue() << 0 << true << false;
        // No second request: the singular one would have deleted it.
        QTest::newRow("plural 200 with success false") << 200 << refused << 0 << false << true;
        QTest::newRow("plural 404, then the singular form") << 404 << refused << 0 << true << false;
        QTest::newRow("both refused") << 404 << refused << 500 << false << true;
    }
    void deleteCollection()
    {
        QFETCH(int, pluralStatus);
        QFETCH(QJsonValue, pluralBody);
        QFETCH(int, singularStatus);
        QFETCH(bool, deleted);
        QFETCH(bool, stays);
        if (pluralStatus != 0)
            standIn().setAnswer(QStringLiteral("/api/user/collections"), pluralStatus, pluralBody,
                1, QStringLiteral("DELETE"));
        if (singularStatus != 0)
            standIn().setAnswer(QStringLiteral("/api/user/collection"), singularStatus,
                QJsonObject {{"success", false}}, 1, QStringLiteral("DELETE"));
        LibrarySession alice(StandInService::Alice);
        QCOMPARE(valueOf(CollectionsApi::deleteCollection(alice.pointer(), 2)), deleted);
        // Reads the list back, so a call that returns the right bool without the matching effect
        // on the service still fails the test.
        const QJsonObject page = valueOf(CollectionsApi::fetchCollectionsPage(alice.pointer()));
        bool present = false;
        // An id that is missing or no number reads as 0 and so never matches 2.
        for (const QJsonValue &c : page.value(QLatin1String("collections")).toArray())
            present = present || c.toObject().value(QLatin1String("id")).toInteger() == 2;
        QCOMPARE(present, stays);
    }

    // The texts are compared in full, so the nesting is part of what is fixed: the outer "Failed
    // to get" prefix is put before the text of the inner exception. In the first row the inner
    // text has the same prefix itself, which is why it appears twice, and a missing error is
    // written as "null".
    void collectionReadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("the list answering success false without error")
            << "/api/user/collections" << 200 << QJsonValue(QJsonObject {{"success", false}})
            << "Exception: Failed to get collections: Exception: Failed to get collections: null";
        QTest::newRow("the list answering 500")
            << "/api/user/collections" << 500 << QJsonValue(QJsonObject {{"success", false}})
            << "Exception: Failed to get collections: Exception: HTTP 500: Internal Server Error";
        // The id "2" would be easy to convert, but the expected result is a FormatException: text
        // in place of a number is refused, not read as a number.
        QTest::newRow("a collection whose id is text")
            << "/api/user/collection" << 200
            << QJsonValue(QJsonObject {{"success", true},
                   {"data",
                       QJsonObject {{"id", "2"}, {"name", "x"}, {"created_at", "2026-01-01"},
                           {"updated_at", "2026-01-01"}}}})
            << "Exception: Failed to get collection: FormatException: Collection: \"id\" must be a "
               "whole number, got text";
    }
    void collectionReadFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, text);
        standIn().setAnswer(path, status, body, 1, QStringLiteral("GET"));
        LibrarySession alice(StandInService::Alice);
        // Stays empty if the call doesn't throw, and then can't equal the expected text.
        QString failure;
        // The path picks the call: "/api/user/collections" ends in the plural word and reads the
        // list, "/api/user/collection" doesn't and reads collection 2.
        if (path.endsWith(QLatin1String("collections"))) {
            failure = failureOf(CollectionsApi::fetchCollectionsPage(alice.pointer()));
        } else {
            auto outcome = runTask(CollectionsApi::fetchCollection(alice.pointer(), 2), 20s);
            try {
                outcome.get();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        }
        QCOMPARE(failure, text);
    }

    // Walks one entry through both outcomes, removed and then already gone, and uses the other
    // entry for the signed-out case.
    void removeFromHistory()
    {
        LibrarySession alice(StandInService::Alice);
        WatchHistoryService service(alice.session.get());
        // The entry ids of alice's history, through the list the page reads.
        auto list = runTask(
            [](QPointer<AuthSession> s) -> QCoro::Task<QJsonObject> {
                // The session comes in as a parameter and not as a capture: parameters are copied
                // into the coroutine's frame, while captures stay in the lambda object, which the
                // frame doesn't keep alive across the co_await.
                ApiClient client(s.data());
                auto pending = client.get(QStringLiteral("/user/history?page=1&limit=40"));
                const net::HttpResponse r = co_await pending;
                // A body that is no JSON gives an empty object here, which then fails the count
                // check below rather than this line.
                co_return QJsonDocument::fromJson(r.body).object();
            }(alice.pointer()),
            20s);
        QVERIFY(list.ok());
        const QJsonArray entries = list.value->value(QLatin1String("data"))
                                       .toObject()
                                       .value(QLatin1String("history"))
                                       .toArray();
        // Both entries are needed, the first for alice and the last for the guest. The check also
        // keeps first() and last() from being called on an empty array.
        QCOMPARE(entries.size(), 2);
        const qint64 id = entries.first().toObject().value(QLatin1String("id")).toInteger();
        QVERIFY(valueOf(service.removeFromHistory(id)));
        QVERIFY(!valueOf(service.removeFromHistory(id))); // gone: 404
        // Signed out: false, without asking the service.
        LibrarySession guest(std::nullopt);
        // The last entry was not removed above, so the false expected here isn't the "already
        // gone" case again.
        WatchHistoryService guestService(guest.session.get());
        QVERIFY(!valueOf(
            guestService.removeFromHistory(entries.last().toObject().value("id").toInteger())));
    }

    // ---- The request service.
    void requestServiceSignedOut()
    {
        LibrarySession guest(std::nullopt);
        ContentRequestService service(guest.session.get());
        // Two headers are sent whether or not somebody is signed in. Authorization is added after
        // them, and the signed-in check further down relies on it being the last.
        QCOMPARE(service.buildHeaders().size(), 2); // no Authorization
        // The search needs no user; the list does, and the stand-in refuses it.
        QVERIFY(!valueOf(service.searchTitles(QStringLiteral("signal"))).isEmpty());
        QVERIFY(valueOf(service.fetchRequests()).isEmpty());
        const RequestResult filed = valueOf(service.createRequest(
            QJsonObject {{"id", 7001}, {"title", "Signal Fires"}, {"media_type", "movie"}}));
        QVERIFY(!filed.success);
        LibrarySession alice(StandInService::Alice);
        ContentRequestService signedIn(alice.session.get());
        QCOMPARE(signedIn.buildHeaders().last().first, QByteArray("Authorization"));
        // The same call that came back empty for the guest now gives alice's four requests, so the
        // empty list above was due to the missing user.
        QCOMPARE(valueOf(signedIn.fetchRequests()).size(), 4);
    }

    // The call name is also the last part of the request path, except for availability. Create and
    // retry report the failure as a message, of which the start is compared; search, status and
    // availability just come back empty, so their message column is "".
    void requestServiceAnswers_data()
    {
        QTest::addColumn<QString>("call"); // create, retry, search, status, availability
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // begins with; "" none expected
        QTest::newRow("create: an HTML page") << "create"
                                              << "html"
                                              << "FormatException: ";
        QTest::newRow("retry: an HTML page") << "retry"
                                             << "html"
                                             << "FormatException: ";
        QTest::newRow("create: the connection dropped") << "create"
                                                        << "drop"
                                                        << "HttpException: ";
        // The message names the unscaled limit of 15 s, although at scale 0.05 the wait ends after
        // 15000 × 0.05 = 750 ms. The stall of 4000 ms is well beyond that, so the limit is reached
        // first.
        QTest::newRow("create: a stalled service") << "create"
                                                   << "delay=4000"
                                                   << "TimeoutException after 0:00:15.000000";
        QTest::newRow("retry: a stalled service") << "retry"
                                                  << "delay=4000"
                                                  << "TimeoutException after 0:00:15.000000";
        QTest::newRow("search: a stalled service") << "search"
                                                   << "delay=4000"
                                                   << "";
        QTest::newRow("status: a stalled service") << "status"
                                                   << "delay=4000"
                                                   << "";
        QTest::newRow("availability: a server error") << "availability"
                                                      << "status=500"
                                                      << "";
    }
    void requestServiceAnswers()
    {
        QFETCH(QString, call);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        net::setTimeScale(0.05); // 15 s are 750 ms here
        // Maps the call to the path the fault is set on; only availability has a path that differs
        // from its name.
        const QString path = call == QLatin1String("availability")
            ? QStringLiteral("/api/request/check_availability")
            : QStringLiteral("/api/request/") + call;
        standIn().setFault(path, fault, 0);
        LibrarySession alice(StandInService::Alice);
        ContentRequestService service(alice.session.get());
        QElapsedTimer clock;
        clock.start();
        if (call == QLatin1String("create") || call == QLatin1String("retry")) {
            const RequestResult r = call == QLatin1String("create")
                ? valueOf(service.createRequest(QJsonObject {
                    {"id", 7002}, {"title", "Starlight Signal"}, {"media_type", "movie"}}))
                : valueOf(service.retryRequest(4));
            QVERIFY(!r.success);
            // A missing message reads as empty text, which doesn't start with any of the prefixes
            // used for create and retry, so the check fails and prints "(none)".
            QVERIFY2(r.message.value_or(QString()).startsWith(message),
                qPrintable(r.message.value_or(QStringLiteral("(none)"))));
        } else if (call == QLatin1String("search")) {
            QVERIFY(valueOf(service.searchTitles(QStringLiteral("signal"))).isEmpty());
        } else if (call == QLatin1String("status")) {
            QVERIFY(!valueOf(service.fetchRequestStatus(3)));
        } else {
            QVERIFY(
                !valueOf(service.checkAvailability(QStringLiteral("movie"), QString(), 500001)));
        }
        // The bound lies between the scaled limit of 750 ms and the stall of 4000 ms: it leaves a
        // slow machine some room, yet a call that waited for the service's answer would exceed it.
        QVERIFY(clock.elapsed() < 3500); // the stall ended at the limit, not with the service
        standIn().clearFaults();
    }

    // The availability query: every value is sent as text, whatever it holds.
    void availabilityQuery_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        const QString start = QStringLiteral("/request/check_availability?tmdb_id=7&media_type=tv");
        QTest::newRow("no title: no name") << QString() << start;
        // A bare plus in a query is commonly read as a space, so it must go out as %2B, and the
        // real spaces as %20.
        QTest::newRow("a plus is not a space")
            << QStringLiteral("Love, Death + Robots")
            << start + QStringLiteral("&name=Love%2C%20Death%20%2B%20Robots");
        // Left as they are, & would begin a new parameter named b, and # would end the query. As
        // %26, %3D and %23 they remain part of the name.
        QTest::newRow("separators stay inside the value")
            << QStringLiteral("A&b=c#d") << start + QStringLiteral("&name=A%26b%3Dc%23d");
        // Two characters of three UTF-8 bytes each: U+0DC3 becomes E0 B7 83 and U+0DD2 becomes E0
        // B7 92.
        QTest::newRow("Sinhala in UTF-8")
            << QStringLiteral("සි") << start + QStringLiteral("&name=%E0%B7%83%E0%B7%92");
    }
    void availabilityQuery()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // A static function that just builds text, so this test needs no session and sends no
        // request.
        QCOMPARE(ContentRequestService::availabilityPath(QStringLiteral("tv"), title, 7), expected);
    }

    void availabilityAndSearch()
    {
        LibrarySession alice(StandInService::Alice);
        ContentRequestService service(alice.session.get());
        const auto found = valueOf(service.checkAvailability(
            QStringLiteral("movie"), QStringLiteral("Silent Signal & more?"), 500001));
        // Must stand before the next line, which dereferences the result.
        QVERIFY(found);
        QCOMPARE(found->value(QLatin1String("existing_post_id")).toInteger(), 1);
        QVERIFY(!valueOf(service.checkAvailability(QStringLiteral("tv"), QString(), 7101))
                     ->value(QLatin1String("already_exists"))
                     .toBool());
        // A query with characters that mean something in a URL is sent as text.
        QVERIFY(valueOf(service.searchTitles(QStringLiteral("signal&q=x#"))).isEmpty());
        // The counterpart to the empty result above: the plain word does find titles. Had the &
        // cut the text short, "signal" alone would have been searched and found something there
        // too.
        QVERIFY(!valueOf(service.searchTitles(QStringLiteral("Signal"))).isEmpty());
    }

    // ---- The status poll: one pass at a time, answers merged by request id across a reload.
    void pollMergesByIdAcrossAReload()
    {
        LibrarySession alice(StandInService::Alice);
        AuthSession *session = alice.session.get();
        // The model takes ownership of the ticker through the unique_ptr below. This plain pointer
        // is kept to fire ticks by hand and is valid only as long as the model lives.
        auto *ticker = new ManualPollTicker;
        ContentRequestsModel model(
            [session] { return std::make_shared<ContentRequestService>(session); },
            std::unique_ptr<PollTicker>(ticker));
        // The first load also starts the polling, because request 3 is processing.
        QVERIFY(runTask(model.reload(), 20s).ok());
        // alice: 4 failed, 3 processing at 50 %, 2 declined, 1 done (newest first).
        QCOMPARE(model.requests().size(), 4);
        QCOMPARE(model.requests().at(1).value(QLatin1String("id")).toInteger(), 3);
        QVERIFY(model.isPolling());
        QCOMPARE(ticker->interval(), 4000ms);

        // A pass waits on a slow status answer; a tick meanwhile starts no second pass.
        standIn().setFault(QStringLiteral("/api/request/status"), QStringLiteral("delay=2500"), 1);
        // The delay has to be set before this tick, which starts the pass that will wait on it.
        // The pass begins while request 3 is in the second row.
        QVERIFY(ticker->tick());
        QVERIFY(model.isPollPassRunning());
        QVERIFY(ticker->tick());
        // The list is reloaded meanwhile, in another order: request 3 is now first.
        const QJsonArray reordered {
            QJsonObject {{"id", 3}, {"tmdb_id", 1002}, {"name", "Requested title 3"},
                {"status_raw", 3}, {"status_text", "processing"}, {"progress_pct", 50}},
            QJsonObject {{"id", 4}, {"tmdb_id", 1003}, {"name", "Requested title 4"},
                {"status_raw", 4}, {"status_text", "failed"}}};
        standIn().setAnswer(QStringLiteral("/api/request/list"), 200,
            QJsonObject {{"success", true}, {"data", reordered}}, 1, QStringLiteral("GET"));
        // Has to finish while the status answer is still held back for its 2500 ms; otherwise the
        // answer would be merged into the old order and the test would show nothing about the
        // reload.
        QVERIFY(runTask(model.reload(), 20s).ok());
        QCOMPARE(model.requests().first().value(QLatin1String("id")).toInteger(), 3);
        // The QTRY form keeps the event loop running, which the waiting pass needs to go on. Its
        // 10 s are ample for the 2.5 s delay.
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPollPassRunning(), 10000);
        // The answer went to request 3 (first now), not to the row at its old place.
        QCOMPARE(model.requests().at(0).value(QLatin1String("progress_pct")).toInteger(), 75);
        // The reloaded row 4 has no progress_pct. An answer merged by position would have gone to
        // index 1, where request 3 used to be, and left a progress value on this failed request.
        QCOMPARE(model.requests().at(1).value(QLatin1String("status_raw")).toInteger(), 4);
        QVERIFY(!model.requests().at(1).contains(QLatin1String("progress_pct")));

        // Once no row is processing any more, the poll stops.
        QVERIFY(ticker->tick());
        // This second pass gets "completed" for request 3. With request 4 failed, neither row is
        // processing, and that is what ends the polling.
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPollPassRunning(), 10000);
        QCOMPARE(model.requests().at(0).value(QLatin1String("status_text")).toString(),
            QStringLiteral("completed"));
        QVERIFY(!model.isPolling());
    }

    void newestSearchAndReloadWin()
    {
        LibrarySession alice(StandInService::Alice);
        AuthSession *session = alice.session.get();
        ContentRequestsModel model(
            [session] { return std::make_shared<ContentRequestService>(session); },
            std::make_unique<ManualPollTicker>());
        // The first search is slow; the second answers first and stays.
        standIn().setFault(QStringLiteral("/api/request/search"), QStringLiteral("delay=1000"), 1);
        // Both searches are started before either is waited for, and in this order: the first
        // request sent takes the 1000 ms delay, so the older search gets its answer last.
        auto slow = model.search(QStringLiteral("ember"));
        auto fast = model.search(QStringLiteral("harbor"));
        QVERIFY(runTask(std::move(fast), 20s).ok());
        // The older search is still open at this point. The flag follows the newest search, so it
        // is already false.
        QVERIFY(!model.isSearching());
        // The late answer must really arrive before the checks below; without this wait they would
        // pass even if it overwrote the newer result.
        QVERIFY(runTask(std::move(slow), 20s).ok());
        QCOMPARE(model.searchedText(), QStringLiteral("harbor"));
        // A row may carry its name under "title" or "name". A missing key reads as empty text, so
        // one of the two containing the word is enough.
        for (const QJsonObject &row : model.searchResults())
            QVERIFY(row.value(QLatin1String("title"))
                        .toString()
                        .contains(QLatin1String("Harbor"), Qt::CaseInsensitive)
                || row.value(QLatin1String("name"))
                       .toString()
                       .contains(QLatin1String("Harbor"), Qt::CaseInsensitive));
        QVERIFY(!model.isSearching());
        // An empty text searches nothing.
        QVERIFY(runTask(model.search(QStringLiteral("   ")), 5s).ok());
        // The blank search also leaves the earlier text in place instead of clearing it.
        QCOMPARE(model.searchedText(), QStringLiteral("harbor"));
    }
};

// Provides main() with a QCoreApplication: an event loop for the tasks and timers, with no display
// needed. The .moc include below is required because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLibraryServices)
#include "test_library_services.moc"
