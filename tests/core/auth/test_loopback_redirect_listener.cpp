/*
 * Tests the small HTTP server that waits on a loopback port for a sign-in redirect, along with its
 * pages and the parsing of its redirect address. A typical test picks a free port, calls listen()
 * with a state, sends raw requests as a browser would, and only then runs the task from listen()
 * to get the result. The task completes when a request with the right state comes, a limit passes
 * or the listener is stopped, so awaiting it before sending the callback would leave only a limit
 * to end it. Limits and page options are set before listen(). Binding the port again at the end
 * shows that the finished wait released it.
 */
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

// Builds the redirect address that listen() takes its port from. The host is a name rather than an
// address, which leaves room for the listener to serve IPv4 and IPv6 alike.
QString redirectFor(quint16 port)
{
    return QStringLiteral("http://localhost:%1").arg(port);
}

// Sends one request over a connection of its own and waits for the whole answer. It suits requests
// that are answered at once; a held answer needs browse() to be started and awaited separately, as
// heldAnswer() does.
BrowserAnswer get(const QHostAddress &address, quint16 port, const QByteArray &target)
{
    return runTask(browse(address, port, {getRequest(target)})).get();
}

// Headers and status that the HTML pages share. A refused callback also comes with status 200, so
// callers must look at the text to tell success from refusal. A failed QCOMPARE marks the test as
// failed but by default returns only from this helper, not from its caller.
void verifyPageHeaders(const BrowserAnswer &answer)
{
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(answer.headers.value("x-frame-options"), QByteArray("DENY"));
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QCOMPARE(answer.headers.value("referrer-policy"), QByteArray("no-referrer"));
}

// Probes the IPv4 side only, and gives the port back when the probe goes out of scope.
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
        // A missing port means the HTTP default, so 80 is expected here rather than a refusal.
        QTest::newRow("ipv4 without port") << "http://127.0.0.1" << 80;
        // Outer spaces are dropped, the host is compared without regard to case, and the path
        // plays no part in the result.
        QTest::newRow("upper-case host, spaces") << "  http://LOCALHOST:8000/cb  " << 8000;
        QTest::newRow("https") << "https://localhost:8080" << -1;
        QTest::newRow("other host") << "http://example.com:8080" << -1;
        QTest::newRow("ipv6 loopback host") << "http://[::1]:8080" << -1;
        QTest::newRow("not a uri") << "http://local host:80" << -1;
        QTest::newRow("empty") << "" << -1;
        // Port 0 would ask the system to choose a port, which a redirect address fixed in advance
        // could not name, so it is refused.
        QTest::newRow("port zero") << "http://localhost:0" << -1;
    }

    void parseRedirect()
    {
        QFETCH(QString, uri);
        QFETCH(int, port);
        const std::optional<quint16> parsed = parseLoopbackRedirect(uri);
        // The -1 of the refused rows maps to an empty optional. The port itself is compared only
        // when there is one, since reading an empty optional is undefined.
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
        // With neither code nor error the text says that nothing was received; the next row has a
        // code but no error and gets the general failure text.
        QTest::newRow("nothing") << false << none << none << none
                                 << "No authorization code was received.";
        QTest::newRow("code, no error") << false << "c" << none << none << "Authorization failed.";
        QTest::newRow("error with description") << false << none << "access_denied"
                                                << "The user said no"
                                                << "The user said no";
        // The empty string is not null, so the description is present but empty. The text then
        // falls back to the error code instead of being blank.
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
        // Assigned only when not null, so that each optional stays empty for an absent value. A
        // plain assignment would store a present but null string and test another case.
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
        // The ampersand of an existing "&amp;" is escaped too and gives "&amp;amp;". The browser
        // then shows exactly the text that came in, and reflected text cannot bring entities of
        // its own.
        QCOMPARE(escapeHtml(QStringLiteral("a&b<c>\"d\"&amp;")),
            QStringLiteral("a&amp;b&lt;c&gt;&quot;d&quot;&amp;amp;"));
        const QString page = loopbackPage(
            loopbackFailurePage(QStringLiteral("<b>x</b>"), QStringLiteral("<script>1</script>")));
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        QVERIFY(page.contains(QStringLiteral("&lt;script&gt;1&lt;/script&gt;")));
        QVERIFY(!page.contains(QStringLiteral("<script>")));
        // The template's placeholder must have been replaced by the page's content.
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
        // The port is bound before listen() returns, so the check that follows needs no event loop
        // and a browser could be sent there at once.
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

        // %2B decodes to a plus sign. The result must hold "the+code"; decoding the escape first
        // and then turning plus signs into spaces would damage such a code.
        const BrowserAnswer callback = get(kIPv4, port, "/?code=the%2Bcode&state=S1");
        verifyPageHeaders(callback);
        QVERIFY(callback.body.contains("You are signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.code, std::optional<QString>(QStringLiteral("the+code")));
        QCOMPARE(result.state, std::optional<QString>(QStringLiteral("S1")));
        QVERIFY(!result.error);
        QVERIFY(!result.portInUse);
        // The wait ended with the callback, so the listener has closed itself without a call to
        // stop().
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

        // The header block is complete, since it ends in an empty line, but its first line is no
        // HTTP request. It is answered with 400 and the wait goes on.
        const BrowserAnswer garbage
            = runTask(browse(kIPv4, port, {"\x16\x03\x01 hello\r\n\r\n"})).get();
        QCOMPARE(garbage.status, 400);

        // 20,005 bytes without a single line end. The listener answers 431 instead of buffering
        // further while it waits for the end of the headers.
        const BrowserAnswer huge
            = runTask(browse(kIPv4, port, {"GET /" + QByteArray(20000, 'a')})).get();
        QCOMPARE(huge.status, 431);

        // The cuts fall inside the parameter name "state" and inside the "Host" header, and the
        // closing empty line comes last. The request is understood only if the pieces are joined
        // before parsing.
        const BrowserAnswer pieces = runTask(
            browse(kIPv4, port,
                {"GET /?code=abc&st", "ate=S2 HTTP/1.1\r\nHo", "st: localhost\r\n", "\r\n"}))
                                         .get();
        verifyPageHeaders(pieces);
        QVERIFY(pieces.body.contains("You are signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        // The code is that of the last request; "evil" from the abandoned half request has left no
        // trace.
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
        // A null string means that the field must be absent from the result, as opposed to present
        // and empty.
        const QString none;
        QTest::newRow("denied without description")
            << QByteArray("/?error=access_denied&state=S3") << none << "access_denied" << none
            << "S3" << QByteArray("<p>access_denied</p>");
        // In the form-encoded description "+" stands for a space and %3C for "<". The result
        // carries the decoded text unescaped, while the page shows it escaped, so escaping belongs
        // to the page and not to the stored value.
        QTest::newRow("form-encoded description, escaped")
            << QByteArray("/?error=access_denied&error_description=No+%3Cb%3Ethanks%3C%2Fb%3E"
                          "&state=S3")
            << none << "access_denied"
            << "No <b>thanks</b>"
            << "S3" << QByteArray("<p>No &lt;b&gt;thanks&lt;/b&gt;</p>");
        // An empty code counts as no code: the result's code is absent and the error becomes
        // "missing_code".
        QTest::newRow("empty code")
            << QByteArray("/?code=&state=S3") << none << "missing_code" << none << "S3"
            << QByteArray("The provider did not return an authorization "
                          "code.");
        // The right state is enough to make a request this attempt's callback, whatever its path.
        // It ends the wait even though it brings neither a code nor an error.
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
        // Each row ends the wait without a sign-in, so this heading must appear along with the
        // row's own text.
        QVERIFY(answer.body.contains("Not signed in"));

        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        // Turns the table's null strings into empty optionals, so the comparisons tell an absent
        // field from an empty one.
        auto expect = [](const QString &text) {
            return text.isNull() ? std::optional<QString>() : std::optional<QString>(text);
        };
        QCOMPARE(result.code, expect(code));
        QCOMPARE(result.error, expect(error));
        QCOMPARE(result.errorDescription, expect(description));
        QCOMPARE(result.state, expect(state));
        QVERIFY(portIsFree(port));
    }

    // The attack table: callbacks that are not this attempt's (any local program can reach the
    // port and guess the shape) are refused with the failure page, nothing of them is passed on,
    // and the browser's callback that follows still completes the sign-in.
    void forgedCallbacksDoNotEndTheSignIn_data()
    {
        QTest::addColumn<QList<QByteArray>>("forged"); // raw requests, sent one after another
        // Hides the helper of the same name within this function. It only builds a request and
        // sends nothing; the sending happens in the test itself.
        const auto get = [](const QByteArray &target) { return QList {getRequest(target)}; };
        QTest::newRow("wrong state with a code") << get("/?code=evil&state=other");
        QTest::newRow("no state") << get("/?code=evil");
        QTest::newRow("empty state") << get("/?code=evil&state=");
        QTest::newRow("error without a state") << get("/?error=access_denied");
        QTest::newRow("error with a wrong state")
            << get("/?error=access_denied&error_description=Cancelled&state=other");
        QTest::newRow("state in another letter case") << get("/?code=evil&state=s20");
        QTest::newRow("state cut short") << get("/?code=evil&state=S2");
        QTest::newRow("state with more after it") << get("/?code=evil&state=S20x");
        // %00 decodes to a NUL character. A comparison that stopped at the NUL would see "S20" and
        // accept it, so the whole length has to count.
        QTest::newRow("state with a NUL after it") << get("/?code=evil&state=S20%00");
        // A matching state somewhere in the query does not suffice when a different one follows
        // it.
        QTest::newRow("right state first, a wrong one last")
            << get("/?state=S20&code=evil&state=other");
        // A path with dot segments does not take the request out of the state check.
        QTest::newRow("other path") << get("/callback/../?code=evil&state=other");
        // The request line names a full URL instead of a path. The query has to be found and
        // checked in this form as well.
        QTest::newRow("absolute form")
            << QList {QByteArray("GET http://localhost/?code=evil&state=other HTTP/1.1\r\n"
                                 "Host: localhost\r\n\r\n")};
        QTest::newRow("HEAD") << QList {
            QByteArray("HEAD /?code=evil&state=other HTTP/1.1\r\nHost: localhost\r\n"
                       "\r\n")};
        // Twenty requests with different codes and states, "guess0" to "guess19". The number of
        // refusals must not end the wait either.
        QList<QByteArray> many;
        for (int i = 0; i < 20; ++i)
            many.append(getRequest(
                "/?code=evil" + QByteArray::number(i) + "&state=guess" + QByteArray::number(i)));
        QTest::newRow("twenty guesses") << many;
    }

    void forgedCallbacksDoNotEndTheSignIn()
    {
        QFETCH(QList<QByteArray>, forged);
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S20"), redirectFor(port));
        for (const QByteArray &request : forged) {
            const BrowserAnswer answer = runTask(browse(kIPv4, port, {request})).get();
            verifyPageHeaders(answer);
            // Looked for in the raw answer rather than the body, so the HEAD row can share the
            // check with the GET rows.
            QVERIFY(answer.raw.contains("Sign-in verification failed"));
            QVERIFY(!answer.body.contains("You are signed in"));
        }
        // Checked before the real callback is sent, so a listener that had given up on a forged
        // one is caught here.
        QVERIFY(server.isListening());

        const BrowserAnswer callback = get(kIPv4, port, "/?code=real&state=S20");
        QVERIFY2(callback.body.contains("You are signed in"), callback.raw.constData());
        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.code, std::optional<QString>(QStringLiteral("real")));
        QCOMPARE(result.state, std::optional<QString>(QStringLiteral("S20")));
        QVERIFY(!result.error);
        QVERIFY(portIsFree(port));
    }

    void requestsAfterTheCallbackAreNotServed()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S4"), redirectFor(port));
        QVERIFY(get(kIPv4, port, "/?code=x&state=S4").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
        // The state is still the right one, but the first callback has closed the port. Status 0
        // shows that no HTTP answer came back at all.
        const BrowserAnswer late = get(kIPv4, port, "/?code=y&state=S4");
        QCOMPARE(late.status, 0);
    }

    // Requests that are not callbacks (page loads, the favicon, a local program polling the port)
    // do not keep the port open: the idle limit runs from the start of the wait.
    void requestsThatAreNotCallbacksDoNotHoldThePort()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        // Long enough for several polls to be answered within it, so the test shows that these do
        // not extend the wait.
        server.setIdleLimit(1000ms);
        auto listening = server.listen(QStringLiteral("S5"), redirectFor(port));
        QElapsedTimer clock;
        clock.start();
        // Polls for far longer than the limit; the wait must end on its own while they go on.
        for (int poll = 0; !listening.isReady() && clock.elapsed() < 30'000; ++poll) {
            // Even polls ask for the favicon, starting with poll 0, and odd ones for the plain
            // page. Neither is a callback. The answers are ignored, since the listener may close
            // between the loop's check and the request.
            Q_UNUSED(get(kIPv4, port, poll % 2 ? "/" : "/favicon.ico"));
            expectNothingFor(200); // the gap between two polls of a program that keeps trying
        }
        // The 30 s in the loop only keep a failing test from running on without end; this check
        // tells the two ways out of the loop apart.
        QVERIFY2(listening.isReady(), "the polls kept the listener open");
        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("timeout")));
        QCOMPARE(result.userText(), QStringLiteral("Sign-in timed out before it was completed."));
        QVERIFY(portIsFree(port));

        // The same limit without a single request, so the time-out does not depend on traffic to
        // trigger it. The port was freed by the first listener and is used again.
        LoopbackRedirectServer silent;
        silent.setIdleLimit(200ms);
        auto waiting = silent.listen(QStringLiteral("S6"), redirectFor(port));
        QCOMPARE(runTask(std::move(waiting)).get().error,
            std::optional<QString>(QStringLiteral("timeout")));
        QVERIFY(portIsFree(port));
    }

    // A callback-shaped request restarts the idle clock, so the wait outlives the idle limit while
    // such requests come; the overall limit still ends it.
    void callbacksRestartTheIdleClockWithinTheOverallLimit()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        // The loop below runs for 3 s, longer than this limit. A clock that ran from the start of
        // the wait would end it after 2 s, before the loop is over.
        server.setIdleLimit(2000ms);
        auto listening = server.listen(QStringLiteral("S7"), redirectFor(port));
        QElapsedTimer clock;
        clock.start();
        // Gaps of 300 ms leave a loaded machine 1.7 s before the idle limit could pass.
        while (clock.elapsed() < 3000) {
            // The state is wrong, so these requests are refused, yet they still count as callbacks
            // for the idle clock.
            QVERIFY(get(kIPv4, port, "/?code=x&state=guess").raw.contains("verification failed"));
            expectNothingFor(300);
        }
        QVERIFY2(!listening.isReady(), "the idle clock ran from the start, not the last callback");
        QVERIFY(get(kIPv4, port, "/?code=late&state=S7").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());

        // With an idle limit of 60 s only the overall limit of 1.5 s can end this wait within the
        // 30 s of the loop.
        LoopbackRedirectServer capped;
        capped.setIdleLimit(60'000ms);
        capped.setOverallLimit(1500ms);
        auto waiting = capped.listen(QStringLiteral("S8"), redirectFor(port));
        clock.restart();
        while (!waiting.isReady() && clock.elapsed() < 30'000) {
            // Has the shape of a callback but no state, so it is refused and restarts the idle
            // clock, though not the overall one.
            Q_UNUSED(get(kIPv4, port, "/?error=access_denied"));
            expectNothingFor(200);
        }
        QVERIFY2(waiting.isReady(), "forged callbacks kept the listener open past its limit");
        // Both limits report the same error, so a caller cannot tell from it which of them ran
        // out.
        QCOMPARE(runTask(std::move(waiting)).get().error,
            std::optional<QString>(QStringLiteral("timeout")));
        QVERIFY(portIsFree(port));
    }

    void portInUse()
    {
        const quint16 port = freeLoopbackPort();
        QTcpServer other;
        // A plain QTcpServer holds the port here. Unlike another LoopbackRedirectServer, which
        // gives way to a newer one, it keeps the port, so listen() has to report that it is taken.
        QVERIFY(other.listen(kIPv4, port));
        LoopbackRedirectServer server;
        const LoopbackCallbackResult result
            = runTask(server.listen(QStringLiteral("S"), redirectFor(port))).get();
        QVERIFY(result.portInUse);
        // The taken port is reported by its flag alone, and userText() makes the message from that
        // flag without an error code.
        QVERIFY(!result.error);
        QCOMPARE(result.userText(), QStringLiteral("The local sign-in port was already in use."));
    }

    void notLoopback()
    {
        LoopbackRedirectServer server;
        // The address is refused for its scheme. The task completes with an error of its own and
        // needs no request to end it.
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
        // Without IPv6 on the machine there is nothing to test, so the case is skipped rather than
        // failed.
        if (!ipv6LoopbackAvailable())
            QSKIP("no IPv6 loopback on this machine");
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        auto listening = server.listen(QStringLiteral("S7"), redirectFor(port));
        QVERIFY(server.listensOnIPv6());
        // A favicon request over IPv6 leaves the wait going, so the callback after it can use the
        // same listener.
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
        // The bind itself can fail, for instance on a machine without IPv6. The check on
        // listensOnIPv6() therefore applies only when the blocker really holds the port; the IPv4
        // callback must work either way.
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
        // Shows that the port was held before stop(), without which the final check would prove
        // nothing.
        QVERIFY(!portIsFree(port));
        server.stop();
        const LoopbackCallbackResult result = runTask(std::move(listening)).get();
        // An ended wait still gives a result instead of leaving the caller hanging. The code
        // differs from "timeout", so a stop can be told from a limit that ran out.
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
        // The task is kept outside the server and outlives it, so it must still complete with a
        // result after its server is gone.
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
        // connectToHost() takes a socket out of UnconnectedState at once, so finding it in that
        // state later means that its connection has ended. The count therefore does not include
        // sockets that are still connecting.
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
        // All places for unfinished requests are taken at this point, so the browser's connection
        // gets in only because an older one is dropped for it.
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
        // Set before listen() and far below the waits used in this test, so the closing can be
        // seen quickly.
        server.setRequestLimit(300ms);
        auto listening = server.listen(QStringLiteral("S12"), redirectFor(port));
        QTcpSocket idle;
        idle.connectToHost(kIPv4, port);
        // The connection must stand before the wait below, so that UnconnectedState there can only
        // mean that it was closed again.
        QVERIFY(idle.waitForConnected(2000));
        idle.write("GET /?code=x&sta");
        idle.flush();
        // The socket sends nothing more and does not close itself, so the change of state comes
        // from the listener. The macro keeps the event loop running, which the listener's timer
        // needs.
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 3000);
        QVERIFY(get(kIPv4, port, "/?code=c&state=S12").body.contains("You are signed in"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
    }

    // A second listener on the same port ends the first attempt's wait and takes the port; a
    // callback with the first attempt's state is then refused, and the second attempt goes on.
    void newerListenerTakesThePort()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer first;
        auto firstListening = first.listen(QStringLiteral("OLD"), redirectFor(port));
        LoopbackRedirectServer second;
        // Both listeners live in this process, and the second takes over instead of reporting a
        // port in use. This lets a user start a new attempt while an abandoned one is still
        // waiting.
        auto secondListening = second.listen(QStringLiteral("NEW"), redirectFor(port));
        QVERIFY(second.isListening());
        QVERIFY(!first.isListening());
        const LoopbackCallbackResult ended = runTask(std::move(firstListening)).get();
        // The first attempt ends just as after stop(), with "no_callback", and its portInUse stays
        // false because it did have the port.
        QCOMPARE(ended.error, std::optional<QString>(QStringLiteral("no_callback")));
        QVERIFY(!ended.portInUse);

        // The second listener answers on the port now and knows only its own state. The late
        // redirect of the first attempt is refused and does not end the newer wait.
        const BrowserAnswer late = get(kIPv4, port, "/?code=c&state=OLD");
        QVERIFY(late.body.contains("Sign-in verification failed"));
        QVERIFY(second.isListening());
        QVERIFY(get(kIPv4, port, "/?code=c2&state=NEW").body.contains("You are signed in"));
        QCOMPARE(runTask(std::move(secondListening)).get().code,
            std::optional<QString>(QStringLiteral("c2")));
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
        // From here on a callback with a code completes the task before the browser has its page,
        // and the result carries the object through which the page is chosen.
        server.setHoldSuccessAnswer(true);
        auto listening = server.listen(QStringLiteral("S13"), redirectFor(port));
        // Started but not awaited. The browser's answer comes only after one of the endings below,
        // so waiting for it here would block the test before that choice is made.
        auto browsing = browse(kIPv4, port, {getRequest("/?code=c&state=S13")});
        // Not const, because the third ending gives up the result's hold on the answer.
        LoopbackCallbackResult result = runTask(std::move(listening)).get();
        QVERIFY(result.hasCode());
        QVERIFY(result.browserAnswer);
        QVERIFY(portIsFree(port)); // the listener is closed; only the browser's connection waits
        runPendingEvents(); // the browser has sent all and waits for the page
        // The three endings of a flow: success, a reported failure, and the answer destroyed
        // without a call. In the last case the destruction has to send the page, or the browser
        // would wait on.
        if (ending == 0)
            result.browserAnswer->signedIn();
        else if (ending == 1)
            result.browserAnswer->notSignedIn();
        else
            result.browserAnswer.reset();
        const BrowserAnswer answer = runTask(std::move(browsing)).get();
        verifyPageHeaders(answer);
        QVERIFY2(answer.body.contains(pageText), answer.body.constData());
        // Checks both directions: the success text appears for ending 0 and must be absent for the
        // other two, so a dropped answer cannot claim success.
        QCOMPARE(answer.body.contains("You are signed in"), ending == 0);
    }

    void customSuccessDocument()
    {
        const quint16 port = freeLoopbackPort();
        LoopbackRedirectServer server;
        // The document replaces the built-in success page as a whole. It is sent byte for byte,
        // without the usual page frame around it, but with the same protective headers.
        server.setSuccessDocument(QStringLiteral("<html><body>custom done</body></html>"));
        auto listening = server.listen(QStringLiteral("S10"), redirectFor(port));
        const BrowserAnswer answer = get(kIPv4, port, "/?code=c&state=S10");
        verifyPageHeaders(answer);
        QCOMPARE(answer.body, QByteArray("<html><body>custom done</body></html>"));
        QVERIFY(runTask(std::move(listening)).get().hasCode());
    }
};

// Sockets and timers need an event loop but no window system, so a QCoreApplication is enough for
// these tests.
QTEST_GUILESS_MAIN(LoopbackRedirectListenerTest)
#include "test_loopback_redirect_listener.moc"
