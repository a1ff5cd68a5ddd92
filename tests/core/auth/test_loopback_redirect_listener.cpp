#include "app/core/auth/loopback_browser_answer.h"
#include "app/core/auth/loopback_redirect_listener.h"
#include "tests/support/loopback_browser.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <vector>

using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

namespace {

const QHostAddress kIPv4(QHostAddress::LocalHost);
const QHostAddress kIPv6(QHostAddress::LocalHostIPv6);

QString redirectFor(quint16 port)
{
    return QStringLiteral("http://localhost:%1").arg(port);
}

BrowserAnswer get(const QHostAddress &address, quint16 port, const QByteArray &target)
{
    return runTask(browse(address, port, {getRequest(target)})).get();
}

void verifyPageHeaders(const BrowserAnswer &answer)
{
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(answer.headers.value("x-frame-options"), QByteArray("DENY"));
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QCOMPARE(answer.headers.value("referrer-policy"), QByteArray("no-referrer"));
}

bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(kIPv4, port);
}

} // namespace

class LoopbackRedirectListenerTest : public QObject
{
    Q_OBJECT

private slots:
    void parseRedirect_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<int>("port"); // -1: not a loopback redirect
        QTest::newRow("localhost with port") << "http://localhost:8080" << 8080;
        QTest::newRow("ipv4 without port") << "http://127.0.0.1" << 80;
        QTest::newRow("upper-case host, spaces") << "  http://LOCALHOST:8000/cb  " << 8000;
        QTest::newRow("https") << "https://localhost:8080" << -1;
        QTest::newRow("other host") << "http://example.com:8080" << -1;
        QTest::newRow("ipv6 loopback host") << "http://[::1]:8080" << -1;
        QTest::newRow("not a uri") << "http://local host:80" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("port zero") << "http://localhost:0" << -1;
    }

    void parseRedirect()
    {
        QFETCH(QString, uri);
        QFETCH(int, port);
        const std::optional<quint16> parsed = parseLoopbackRedirect(uri);
        QCOMPARE(parsed.has_value(), port >= 0);
        if (parsed)
            QCOMPARE(int(*parsed), port);
    }

    void userText_data()
    {
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        const QString none; // a null text stands for "absent"
        QTest::newRow("port in use")
            << true << none << none << none << "The local sign-in port was already in use.";
        QTest::newRow("nothing") << false << none << none << none
                                 << "No authorization code was received.";
        QTest::newRow("code, no error") << false << "c" << none << none << "Authorization failed.";
        QTest::newRow("error with description") << false << none << "access_denied"
                                                << "The user said no"
                                                << "The user said no";
        QTest::newRow("error, empty description") << false << none << "access_denied"
                                                  << ""
                                                  << "access_denied";
        QTest::newRow("listener's own") << false << none << "timeout"
                                        << "Sign-in timed out before it was completed."
                                        << "Sign-in timed out before it was completed.";
    }

    void userText()
    {
        QFETCH(bool, portInUse);
        QFETCH(QString, code);
        QFETCH(QString, error);
        QFETCH(QString, description);
        QFETCH(QString, text);
        LoopbackCallbackResult result;
        result.portInUse = portInUse;
        if (!code.isNull())
            result.code = code;
        if (!error.isNull())
            result.error = error;
        if (!description.isNull())
            result.errorDescription = description;
        QCOMPARE(result.userText(), text);
    }

    void pagesEscapeReflectedText()
    {
        QCOMPARE(escapeHtml(QStringLiteral("a&b<c>\"d\"&amp;")),
            QStringLiteral("a&amp;b&lt;c&gt;&quot;d&quot;&amp;amp;"));
        const QString page = loopbackPage(
            loopbackFailurePage(QStringLiteral("<b>x</b>"), QStringLiteral("<script>1</script>")));
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        QVERIFY(page.contains(QStringLiteral("&lt;script&gt;1&lt;/script&gt;")));
        QVERIFY(!page.contains(QStringLiteral("<script>")));
        QVERIFY(!page.contains(QStringLiteral("__BODY__")));
        QCOMPARE(loopbackFavicon().size(), 67);
        QVERIFY(loopbackFavicon().startsWith("\x89PNG\r\n\x1a\n"));
    }

    // A browser that asks for the favicon first, and opens a page without a callback, keeps the
    // wait going; the callback that follows completes it.
    void faviconAndOtherPathsDoNotConsumeTheCallback()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S1"), redirectFor(port));
        QVERIFY(server.isListening());

        const BrowserAnswer favicon = get(kIPv4, port, "/favicon.ico");
        QCOMPARE(favicon.status, 200);
        QCOMPARE(favicon.headers.value("content-type"), QByteArray("image/png"));
        QCOMPARE(favicon.headers.value("cache-control"), QByteArray("no-store"));
        QCOMPARE(favicon.body, loopbackFavicon());

        const BrowserAnswer other = get(kIPv4, port, "/somewhere/else?x=1");
        verifyPageHeaders(other);
        QVERIFY(other.body.contains("Waiting for sign-in"));

        const BrowserAnswer callback = get(kIPv4, port, "/?code=the%2Bcode&state=S1");
        verifyPageHeaders(callback);
        QVERIFY(callback.body.contains("You are signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.code, std::optional<QString>(QStringLiteral("the+code")));
        QCOMPARE(result.state, std::optional<QString>(QStringLiteral("S1")));
        QVERIFY(!result.error);
        QVERIFY(!result.portInUse);
        QVERIFY(!server.isListening());
        QVERIFY(portIsFree(port));
    }

    // Headers that arrive in pieces, a connection that gives up half-way and a request that is
    // not HTTP at all never end the wait.
    void incompleteAndMalformedRequestsAreHarmless()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S2"), redirectFor(port));

        // Opens, sends half a request line and goes away.
        const BrowserAnswer abandoned
            = runTask(browse(kIPv4, port, {QByteArray("GET /?code=evil&sta")}, 10ms), 10s).get();
        Q_UNUSED(abandoned);

        const BrowserAnswer garbage
            = runTask(browse(kIPv4, port, {"\x16\x03\x01 hello\r\n\r\n"})).get();
        QCOMPARE(garbage.status, 400);

        const BrowserAnswer huge
            = runTask(browse(kIPv4, port, {"GET /" + QByteArray(20000, 'a')})).get();
        QCOMPARE(huge.status, 431);

        const BrowserAnswer pieces = runTask(
            browse(kIPv4, port,
                {"GET /?code=abc&st", "ate=S2 HTTP/1.1\r\nHo", "st: localhost\r\n", "\r\n"}))
                                         .get();
        verifyPageHeaders(pieces);
        QVERIFY(pieces.body.contains("You are signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.code, std::optional<QString>(QStringLiteral("abc")));
    }

    void callbackOutcomes_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("pageText");
        const QString none;
        QTest::newRow("wrong state drops the code")
            << QByteArray("/?code=abc&state=other") << none << "state_mismatch"
            << "The state parameter did not match the pending sign-in attempt."
            << "other" << QByteArray("Sign-in verification failed");
        QTest::newRow("no state") << QByteArray("/?code=abc") << none << "state_mismatch"
                                  << "The state parameter did not match the pending sign-in "
                                     "attempt."
                                  << none << QByteArray("Nothing was submitted");
        QTest::newRow("empty state") << QByteArray("/?code=abc&state=") << none << "state_mismatch"
                                     << "The state parameter did not match the pending sign-in "
                                        "attempt."
                                     << "" << QByteArray("Sign-in verification failed");
        QTest::newRow("denied without description")
            << QByteArray("/?error=access_denied&state=S3") << none << "access_denied" << none
            << "S3" << QByteArray("<p>access_denied</p>");
        QTest::newRow("form-encoded description, escaped")
            << QByteArray("/?error=access_denied&error_description=No+%3Cb%3Ethanks%3C%2Fb%3E"
                          "&state=S3")
            << none << "access_denied"
            << "No <b>thanks</b>"
            << "S3" << QByteArray("<p>No &lt;b&gt;thanks&lt;/b&gt;</p>");
        QTest::newRow("empty code")
            << QByteArray("/?code=&state=S3") << none << "missing_code" << none << "S3"
            << QByteArray("The provider did not return an authorization "
                          "code.");
        QTest::newRow("state only, other path")
            << QByteArray("/elsewhere?state=S3") << none << "missing_code" << none << "S3"
            << QByteArray("Sign-in was not completed");
    }

    void callbackOutcomes()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, code);
        QFETCH(QString, error);
        QFETCH(QString, description);
        QFETCH(QString, state);
        QFETCH(QByteArray, pageText);

        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S3"), redirectFor(port));
        const BrowserAnswer answer = get(kIPv4, port, target);
        verifyPageHeaders(answer);
        QVERIFY2(answer.body.contains(pageText), answer.body.constData());
        QVERIFY(answer.body.contains("Not signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        auto expect = [](const QString &text) {
            return text.isNull() ? std::optional<QString>() : std::optional<QString>(text);
        };
        QCOMPARE(result.code, expect(code));
        QCOMPARE(result.error, expect(error));
        QCOMPARE(result.errorDescription, expect(description));
        QCOMPARE(result.state, expect(state));
        QVERIFY(portIsFree(port));
    }

    void requestsAfterTheCallbackAreNotServed()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S4"), redirectFor(port));
        QVERIFY(get(kIPv4, port, "/?code=x&state=S4").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
        const BrowserAnswer late = get(kIPv4, port, "/?code=y&state=S4");
        QCOMPARE(late.status, 0);
    }

    // The limit counts from the last request: requests keep it alive, silence ends it.
    void timeLimitBetweenRequests()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        server.setIdleLimit(1000ms);
        auto listening = server.listen(QStringLiteral("S5"), redirectFor(port));
        for (int i = 0; i < 5; ++i) {
            // The limit runs on the listener's own timer: between two requests the wait must
            // not end, and only real time can show it. Each gap leaves a loaded machine 700 ms.
            expectNothingFor(300);
            QVERIFY(!listening.isReady());
            QCOMPARE(get(kIPv4, port, "/").status, 200);
        }
        // 1.5 s have passed since the wait began, yet it is still open.
        QVERIFY(get(kIPv4, port, "/?code=late&state=S5").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());

        LoopbackRedirectServer silent;
        silent.setIdleLimit(200ms);
        auto waiting = silent.listen(QStringLiteral("S6"), redirectFor(port));
        const LoopbackCallbackResult result = runTask(std::move(waiting)).get();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("timeout")));
        QCOMPARE(result.userText(), QStringLiteral("Sign-in timed out before it was completed."));
        QVERIFY(portIsFree(port));
    }

    void portInUse()
    {
        const quint16 port = freeLoopbackPort();
        QTcpServer other;
        QVERIFY(other.listen(kIPv4, port));
        LoopbackRedirectServer server;
        const LoopbackCallbackResult result
            = runTask(server.listen(QStringLiteral("S"), redirectFor(port))).get();
        QVERIFY(result.portInUse);
        QVERIFY(!result.error);
        QCOMPARE(result.userText(), QStringLiteral("The local sign-in port was already in use."));
    }

    void notLoopback()
    {
        LoopbackRedirectServer server;
        const LoopbackCallbackResult result
            = runTask(server.listen(QStringLiteral("S"), QStringLiteral("https://localhost:8080")))
                  .get();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("not_loopback")));
        QCOMPARE(result.userText(),
            QStringLiteral("The configured redirect URI is not a loopback address."));
        QVERIFY(!server.isListening());
    }

    void callbackOverIPv6()
    {
        if (!ipv6LoopbackAvailable())
            QSKIP("no IPv6 loopback on this machine");
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S7"), redirectFor(port));
        QVERIFY(server.listensOnIPv6());
        QCOMPARE(get(kIPv6, port, "/favicon.ico").body, loopbackFavicon());
        QVERIFY(get(kIPv6, port, "/?code=v6&state=S7").body.contains("You are signed in"));
        QCOMPARE(
            runTask(std::move(listening)).get().code, std::optional<QString>(QStringLiteral("v6")));
    }

    // Another program holding the IPv6 side of the port leaves the IPv4 listener to do the job.
    void ipv4AloneWhenIPv6CannotBind()
    {
        const quint16 port = freeLoopbackPort();
        QTcpServer blocker;
        const bool blockedIPv6 = blocker.listen(kIPv6, port);
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S8"), redirectFor(port));
        QVERIFY(server.isListening());
        if (blockedIPv6)
            QVERIFY(!server.listensOnIPv6());
        QVERIFY(get(kIPv4, port, "/?code=v4&state=S8").body.contains("You are signed in"));
        QCOMPARE(
            runTask(std::move(listening)).get().code, std::optional<QString>(QStringLiteral("v4")));
    }

    void stopEndsTheWaitAndFreesThePort()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S9"), redirectFor(port));
        QVERIFY(!portIsFree(port));
        server.stop();
        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("no_callback")));
        QVERIFY(!result.hasCode());
        QVERIFY(portIsFree(port));
    }

    // The listener destroyed while it waits: the wait ends (no callback), the port is free.
    void destroyingTheListenerEndsItsWait()
    {
        const quint16 port = freeLoopbackPort();
        auto server = std::make_unique<LoopbackRedirectServer>();
        auto listening = server->listen(QStringLiteral("S10"), redirectFor(port));
        QVERIFY(!portIsFree(port));
        server.reset();
        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("no_callback")));
        QVERIFY(!result.hasCode());
        QVERIFY(portIsFree(port));
    }

    // A local flood of idle connections cannot hold back the browser: the listener keeps at
    // most 16 unfinished requests (the oldest make room), and the real callback still completes.
    void callbackCompletesUnderAFloodOfIdleConnections()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S11"), redirectFor(port));
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        const auto closedByListener = [&flood] {
            int closed = 0;
            for (const auto &socket : flood)
                closed += socket->state() == QAbstractSocket::UnconnectedState ? 1 : 0;
            return closed;
        };
        // In waves, so that the system's queue of connections not yet taken is never full.
        for (int wave = 0; wave < 8; ++wave) {
            for (int i = 0; i < 25; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->connectToHost(kIPv4, port);
                flood.push_back(std::move(socket));
            }
            QTRY_VERIFY_WITH_TIMEOUT(closedByListener() >= int(flood.size()) - 16, 5000);
        }
        // The listener closed all but the 16 newest of them.
        QVERIFY(closedByListener() < 200);

        QElapsedTimer clock;
        clock.start();
        const BrowserAnswer callback = get(kIPv4, port, "/?code=real&state=S11");
        QVERIFY(callback.body.contains("You are signed in"));
        // Answered at once, not after the 10 s request limit freed a place.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(runTask(std::move(listening)).get().code,
            std::optional<QString>(QStringLiteral("real")));
    }

    // A connection that does not send its whole request within the limit is closed; the wait
    // goes on.
    void unfinishedRequestIsClosedAfterItsLimit()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        server.setRequestLimit(300ms);
        auto listening = server.listen(QStringLiteral("S12"), redirectFor(port));
        QTcpSocket idle;
        idle.connectToHost(kIPv4, port);
        QVERIFY(idle.waitForConnected(2000));
        idle.write("GET /?code=x&sta");
        idle.flush();
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 3000);
        QVERIFY(get(kIPv4, port, "/?code=c&state=S12").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
    }

    // A second listener on the same port ends the first attempt's wait and takes the port; a
    // callback with the first attempt's state is then refused.
    void newerListenerTakesThePort()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer first;
        auto firstListening = first.listen(QStringLiteral("OLD"), redirectFor(port));
        LoopbackRedirectServer second;
        auto secondListening = second.listen(QStringLiteral("NEW"), redirectFor(port));
        QVERIFY(second.isListening());
        QVERIFY(!first.isListening());
        const LoopbackCallbackResult ended = runTask(std::move(firstListening)).get();
        QCOMPARE(ended.error, std::optional<QString>(QStringLiteral("no_callback")));
        QVERIFY(!ended.portInUse);

        const BrowserAnswer late = get(kIPv4, port, "/?code=c&state=OLD");
        QVERIFY(late.body.contains("Sign-in verification failed"));
        QCOMPARE(runTask(std::move(secondListening)).get().error,
            std::optional<QString>(QStringLiteral("state_mismatch")));
        QVERIFY(portIsFree(port));
    }

    // Holding the answer: the browser gets its page only when the flow says how it ended; an
    // answer dropped unanswered says "not signed in".
    void heldAnswer_data()
    {
        QTest::addColumn<int>("ending"); // 0 signed in, 1 not signed in, 2 dropped
        QTest::addColumn<QByteArray>("pageText");
        QTest::newRow("signed in") << 0 << QByteArray("You are signed in");
        QTest::newRow("not signed in") << 1 << QByteArray("Sign-in was not completed");
        QTest::newRow("dropped") << 2 << QByteArray("Not signed in");
    }

    void heldAnswer()
    {
        QFETCH(int, ending);
        QFETCH(QByteArray, pageText);
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        server.setHoldSuccessAnswer(true);
        auto listening = server.listen(QStringLiteral("S13"), redirectFor(port));
        auto browsing = browse(kIPv4, port, {getRequest("/?code=c&state=S13")});
        LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QVERIFY(result.hasCode());
        QVERIFY(result.browserAnswer);
        QVERIFY(portIsFree(port)); // the listener is closed; only the browser's connection waits
        runPendingEvents(); // the browser has sent all and waits for the page
        if (ending == 0)
            result.browserAnswer->signedIn();
        else if (ending == 1)
            result.browserAnswer->notSignedIn();
        else
            result.browserAnswer.reset();
        const BrowserAnswer answer = runTask(std::move(browsing)).get();
        verifyPageHeaders(answer);
        QVERIFY2(answer.body.contains(pageText), answer.body.constData());
        QCOMPARE(answer.body.contains("You are signed in"), ending == 0);
    }

    void customSuccessDocument()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        server.setSuccessDocument(QStringLiteral("<html><body>custom done</body></html>"));
        auto listening = server.listen(QStringLiteral("S10"), redirectFor(port));
        const BrowserAnswer answer = get(kIPv4, port, "/?code=c&state=S10");
        verifyPageHeaders(answer);
        QCOMPARE(answer.body, QByteArray("<html><body>custom done</body></html>"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
    }
};

QTEST_GUILESS_MAIN(LoopbackRedirectListenerTest)
#include "test_loopback_redirect_listener.moc"
