#include "app/core/auth/discord_sign_in_service.h"
#include "app/core/auth/pkce.h"
#include "app/core/net/http_error.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"
#include "app/platform/plugin_registry.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/provider_browser.h"
#include "tests/support/recording_url_launcher.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_platform.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace navro;
using namespace navro::auth;
using namespace navro::test;
using namespace std::chrono_literals;

namespace {

// Turns the failure into a type prefix plus its text, so one string comparison checks both which
// exception was thrown and what it says. The pointer must hold an exception: rethrowing a null one
// is undefined.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MessageError &e) {
        return QStringLiteral("MessageError: ") + e.message();
    } catch (const SignInException &e) {
        return QStringLiteral("SignInException: ") + e.userText();
    } catch (const std::exception &e) {
        // Reached by whatever derives from std::exception and matched no earlier handler, such as
        // the unreadable answer in failures(). An exception of another kind leaves this function
        // and reaches the caller.
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

// Finds out by binding: the probe is closed again on return, so a true result leaves the port
// usable. It tells only about this moment, and port 0 would prove nothing because it asks the
// system for any free port.
bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), port);
}

} // namespace

class DiscordSignInTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<navro::test::TestPlatform> m_platform;
    // Both doubles belong to m_platform. These pointers are set once in initTestCase() and are
    // good for as long as that object lives.
    platform::MemorySecureStorage *m_storage = nullptr;
    platform::RecordingUrlLauncher *m_launcher = nullptr;

    // A service on its own free loopback port, as the sign-in screen would create it.
    std::unique_ptr<DiscordAuthService> makeService(quint16 *port)
    {
        *port = freeLoopbackPort();
        // Each service gets its own TokenStore, yet the tokens end up in the platform's storage
        // double, which is where the tests look for oauth_token.
        auto service = std::make_unique<DiscordAuthService>(TokenStore(), m_launcher);
        // The redirect URI also settles where the listener waits, which is why the tests can check
        // this same port for being taken or released.
        service->setRedirectUri(QStringLiteral("http://localhost:%1").arg(*port));
        return service;
    }

private slots:
    void initTestCase()
    {
        m_platform = std::make_unique<navro::test::TestPlatform>();
        m_storage = m_platform->storageDouble;
        m_launcher = m_platform->launcherDouble;
        standIn();
    }

    // Qt Test calls this before each test function and again before each data row, so a fault set
    // by one row cannot reach the next.
    void init()
    {
        standIn().reset();
        m_launcher->setResult(true);
        // Cleared before the removals below because they go through the same storage: a failure
        // left by storageFailurePassesOn() could otherwise get in their way.
        m_storage->setFailure(std::nullopt);
        // The keys are collected first, so removing entries does not change what the loop walks
        // over.
        const QStringList keys = m_storage->entries().keys();
        for (const QString &key : keys)
            runTask(m_storage->remove(key));
    }

    void authorizeUrl()
    {
        // Any text will do as verifier, since only the place of the challenge in the URL is
        // checked. Its base64url alphabet needs no percent-encoding, so it can be compared as it
        // is.
        const QString challenge = pkceChallenge(QStringLiteral("verifier"));
        const QUrl url = DiscordAuthService::buildAuthorizeUrl(
            QStringLiteral("http://localhost:8080"), QStringLiteral("the-state"), challenge);
        QCOMPARE(url.toString(QUrl::RemoveQuery),
            QStringLiteral("https://discord.com/api/oauth2/authorize"));
        // The fully encoded form pins parameter order and escaping: the colon before 8080 becomes
        // %3A, and the blank between the two scopes becomes a plus sign.
        QCOMPARE(url.query(QUrl::FullyEncoded),
            QStringLiteral("client_id=100000000000000001&redirect_uri=http%3A%2F%2Flocalhost"
                           "%3A8080&response_type=code&scope=identify+email&state=the-state"
                           "&code_challenge=")
                + challenge + QStringLiteral("&code_challenge_method=S256"));
        // Without a challenge, neither challenge parameter is sent.
        QVERIFY(!DiscordAuthService::buildAuthorizeUrl(
            QStringLiteral("http://localhost:8080"), QStringLiteral("s"), QString())
                     .query()
                     .contains(QStringLiteral("code_challenge")));
    }

    // The service's answer as the token and account are read from it.
    void serviceAnswer_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("lifetime"); // -1: unreadable
        const QByteArray user = R"("user":{"id":4,"username":"dario","email":"d@example.test"})";
        QTest::newRow("lifetime given")
            << "{\"token\":\"t\",\"expires_in\":3600," + user + "}" << qint64(3600);
        // An absent and a null lifetime both mean 86400 seconds, one day. A lifetime that is
        // present but not a whole number is refused instead of being replaced by that default.
        QTest::newRow("lifetime absent") << "{\"token\":\"t\"," + user + "}" << qint64(86400);
        QTest::newRow("lifetime null")
            << "{\"token\":\"t\",\"expires_in\":null," + user + "}" << qint64(86400);
        QTest::newRow("lifetime fraction")
            << "{\"token\":\"t\",\"expires_in\":1.5," + user + "}" << qint64(-1);
        QTest::newRow("lifetime text")
            << "{\"token\":\"t\",\"expires_in\":\"60\"," + user + "}" << qint64(-1);
        QTest::newRow("token missing") << "{" + user + "}" << qint64(-1);
        QTest::newRow("token not text") << "{\"token\":5," + user + "}" << qint64(-1);
        QTest::newRow("user not object") << QByteArray(R"({"token":"t","user":[]})") << qint64(-1);
    }

    void serviceAnswer()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, lifetime);
        const QJsonObject object = QJsonDocument::fromJson(data).object();
        // Guards the rows themselves: a typing error in the JSON would parse to an empty object,
        // which has no token either, and a row expecting -1 could then pass for the wrong reason.
        QVERIFY(!object.isEmpty());
        if (lifetime < 0) {
            QVERIFY_THROWS_EXCEPTION(FormatError, readServiceSignIn(object));
            return;
        }
        const SignInResult result = readServiceSignIn(object);
        // The answer carries one token, which fills both the access and the refresh field. Type
        // and scope are not in the answer at all, so readServiceSignIn() supplies them.
        QCOMPARE(result.token.accessToken, QStringLiteral("t"));
        QCOMPARE(result.token.refreshToken, QStringLiteral("t"));
        QCOMPARE(result.token.tokenType, QStringLiteral("Bearer"));
        QCOMPARE(result.token.expiresIn, lifetime);
        QCOMPARE(
            result.token.scope, QStringList({QStringLiteral("read"), QStringLiteral("write")}));
        QCOMPARE(result.user.username, QStringLiteral("dario"));
    }

    // The whole road: browser to the stand-in's Discord, redirect to the listener, Discord's
    // token exchange (client secret and verifier checked by the stand-in), the service's
    // exchange, and the token in protected storage.
    void signsInEndToEnd()
    {
        quint16 port = 0;
        auto service = makeService(&port);
        // init() does not empty the launcher's record, so launches are counted from here and not
        // from zero.
        const int launchedBefore = m_launcher->launched().size();
        auto signingIn = service->signIn();
        // The task starts running when signIn() is called and gets as far as the launch before it
        // first waits. That is why the URL can be read here without turning the event loop, and
        // the other tests rely on it too.
        QCOMPARE(m_launcher->launched().size(), launchedBefore + 1);
        const QUrl launched = m_launcher->launched().constLast();
        const QUrlQuery query(launched);
        // Base64url without padding writes 32 bytes as 43 characters: 256 bits at 6 bits each,
        // rounded up. The S256 challenge is a 32-byte SHA-256 digest, and the state has the same
        // length.
        QCOMPARE(query.queryItemValue(QStringLiteral("state")).size(), 43);
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        // Development builds send the browser to the stand-in, not to the provider.
        QCOMPARE(launched.host(), QStringLiteral("127.0.0.1"));

        // While runTask() waits for the browser's part, the pending sign-in goes on in the same
        // event loop. Without that the listener could not answer and both would wait for each
        // other.
        const ProviderRoundTrip trip = runTask(completeAuthorize(launched)).get();
        QCOMPARE(trip.authorizeStatus, 302);
        QVERIFY(trip.loopbackAnswer.body.contains("You are signed in"));

        const SignInResult result = runTask(std::move(signingIn), 15s).get();
        QCOMPARE(result.user.id, qint64(StandInService::Dario));
        QVERIFY(!result.token.accessToken.isEmpty());
        QCOMPARE(result.token.refreshToken, result.token.accessToken);
        QCOMPARE(result.token.tokenType, QStringLiteral("Bearer"));
        QCOMPARE(
            result.token.scope, QStringList({QStringLiteral("read"), QStringLiteral("write")}));
        // The absolute value accepts a difference in either direction; 30 seconds leaves room for
        // a slow machine.
        QVERIFY(qAbs(result.token.issuedAt.secsTo(QDateTime::currentDateTime())) < 30);

        // Read straight from storage and not through TokenStore, so that the key and the JSON
        // field names are checked as well.
        const QJsonObject stored = QJsonDocument::fromJson(
            m_storage->entries().value(QStringLiteral("oauth_token")).toUtf8())
                                       .object();
        QCOMPARE(stored.value(QStringLiteral("access_token")).toString(), result.token.accessToken);
        // The listener has to be gone once the sign-in has ended, because the second attempt below
        // binds the same port.
        QVERIFY(portIsFree(port));

        // Two attempts never share a state.
        auto second = service->signIn();
        const QUrlQuery secondQuery(m_launcher->launched().constLast());
        QVERIFY(secondQuery.queryItemValue(QStringLiteral("state"))
            != query.queryItemValue(QStringLiteral("state")));
        // The second attempt is carried to its end as well, which shows that one service can sign
        // in twice in a row.
        runTask(completeAuthorize(m_launcher->launched().constLast()));
        QVERIFY(runTask(std::move(second), 15s).ok());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("authorizeExtra");
        QTest::addColumn<QString>("failure");
        QTest::newRow("user denies")
            << QString() << QString() << "deny=1"
            << "SignInException: The resource owner or authorization server denied the request";
        QTest::newRow("Discord refuses the code")
            << "/discord/api/oauth2/token"
            << "status=400" << QString() << "MessageError: Failed to exchange code for token";
        QTest::newRow("service answers 401")
            << "/api/auth/discord-signin"
            << "status=401" << QString() << "MessageError: Backend authentication failed";
        QTest::newRow("service refuses")
            << "/api/auth/discord-signin"
            << "fail" << QString() << "MessageError: Authentication failed";
        // This error keeps its own type instead of becoming a MessageError, hence the "other"
        // prefix from failureText().
        QTest::newRow("service answer unreadable")
            << "/api/auth/discord-signin"
            << "empty" << QString()
            << "other: FormatException: The sign-in answer is not a JSON object";
    }

    void failures()
    {
        QFETCH(QString, faultPath);
        QFETCH(QString, fault);
        QFETCH(QString, authorizeExtra);
        QFETCH(QString, failure);
        if (!faultPath.isEmpty())
            standIn().setFault(faultPath, fault);
        quint16 port = 0;
        auto service = makeService(&port);
        auto signingIn = service->signIn();
        // The browser's part is played in each row, also where the user denies: the sign-in learns
        // of the denial from the callback.
        runTask(completeAuthorize(m_launcher->launched().constLast(), QUrlQuery(authorizeExtra)));
        const auto outcome = runTask(std::move(signingIn), 15s);
        QVERIFY(outcome.error);
        QCOMPARE(failureText(outcome.error), failure);
        // init() emptied the storage, so a token found here could only come from this failed
        // attempt.
        QVERIFY(!m_storage->entries().contains(QStringLiteral("oauth_token")));
    }

    // The browser's page waits for the end of the exchange: it says "signed in" only once the
    // token is stored, and "not signed in" when the exchange fails after the browser's part.
    void browserPageSaysHowTheSignInEnded_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("signedIn");
        // The delay is in milliseconds and stays a little above the 1100 that the test demands of
        // the page, which leaves 100 ms for coarse timers.
        QTest::newRow("slow service") << "delay=1200" << true;
        QTest::newRow("service error") << "status=500" << false;
        QTest::newRow("service refuses") << "fail" << false;
    }

    void browserPageSaysHowTheSignInEnded()
    {
        QFETCH(QString, fault);
        QFETCH(bool, signedIn);
        standIn().setFault(QStringLiteral("/api/auth/discord-signin"), fault);
        quint16 port = 0;
        auto service = makeService(&port);
        auto signingIn = service->signIn();
        QElapsedTimer clock;
        // Started after signIn() has returned, so it measures the browser's trip alone: authorize,
        // redirect and the wait for the listener's page.
        clock.start();
        const ProviderRoundTrip trip
            = runTask(completeAuthorize(m_launcher->launched().constLast())).get();
        // Taken before the outcome is awaited. Read later, it would include the exchange in any
        // case and could not tell a page that waited from one that came early.
        const qint64 pageAfter = clock.elapsed();
        const auto outcome = runTask(std::move(signingIn), 15s);
        QCOMPARE(outcome.ok(), signedIn);
        // The page is answered with 200 for a failed sign-in too; only its text tells the two
        // endings apart.
        QCOMPARE(trip.loopbackAnswer.status, 200);
        if (signedIn) {
            QVERIFY(trip.loopbackAnswer.body.contains("You are signed in"));
            // The page came after the slow exchange, not before it.
            QVERIFY2(pageAfter >= 1100, qPrintable(QString::number(pageAfter)));
            QVERIFY(m_storage->entries().contains(QStringLiteral("oauth_token")));
        } else {
            QVERIFY(!trip.loopbackAnswer.body.contains("You are signed in"));
            QVERIFY(trip.loopbackAnswer.body.contains("Not signed in"));
            QVERIFY(trip.loopbackAnswer.body.contains("Sign-in was not completed"));
        }
        QVERIFY(portIsFree(port));
    }

    // A new attempt ends an earlier one that still waits for its browser and takes over the
    // port; the earlier attempt's late callback is refused by its state and signs nobody in.
    void newAttemptReplacesTheEarlierOne()
    {
        quint16 port = 0;
        auto first = makeService(&port);
        auto firstSigningIn = first->signIn();
        const QUrl firstLaunch = m_launcher->launched().constLast();

        // A separate service object on the same port: the replacement has to work between
        // services, not just between two calls on one. makeService() cannot be used here because
        // it would pick another port.
        auto second = std::make_unique<DiscordAuthService>(TokenStore(), m_launcher);
        second->setRedirectUri(QStringLiteral("http://localhost:%1").arg(port));
        auto secondSigningIn = second->signIn();
        const QUrl secondLaunch = m_launcher->launched().constLast();
        QVERIFY(secondLaunch != firstLaunch); // the second one opened its browser

        // No browser has visited the first attempt's URL yet, so it is the second signIn() that
        // ends it. The short limit would expose an attempt that keeps waiting.
        const auto firstOutcome = runTask(std::move(firstSigningIn), 5s);
        QCOMPARE(failureText(firstOutcome.error),
            QStringLiteral("SignInException: No authorization code was received."));

        // The old tab is finished late: its state is not the pending attempt's, so it is refused
        // and the pending attempt goes on until its own tab comes back.
        const ProviderRoundTrip late = runTask(completeAuthorize(firstLaunch)).get();
        QVERIFY(late.loopbackAnswer.body.contains("Sign-in verification failed"));
        QVERIFY(!late.loopbackAnswer.body.contains("You are signed in"));
        // Checked between the two tabs, while the second attempt is still pending: after its own
        // tab comes back a token is stored and this could no longer be told.
        QVERIFY(!m_storage->entries().contains(QStringLiteral("oauth_token")));
        const ProviderRoundTrip own = runTask(completeAuthorize(secondLaunch)).get();
        QVERIFY(own.loopbackAnswer.body.contains("You are signed in"));
        QCOMPARE(
            runTask(std::move(secondSigningIn), 15s).get().user.id, qint64(StandInService::Dario));
        QVERIFY(portIsFree(port));

        // Replaced, then finished in the newest tab: that one signs in.
        auto third = makeService(&port);
        auto thirdSigningIn = third->signIn();
        auto fourth = std::make_unique<DiscordAuthService>(TokenStore(), m_launcher);
        // makeService() has just written a new port into the variable, so this is the third
        // service's port and not the one the first two shared.
        fourth->setRedirectUri(QStringLiteral("http://localhost:%1").arg(port));
        auto fourthSigningIn = fourth->signIn();
        QVERIFY(!runTask(std::move(thirdSigningIn), 5s).ok());
        const ProviderRoundTrip current
            = runTask(completeAuthorize(m_launcher->launched().constLast())).get();
        QVERIFY(current.loopbackAnswer.body.contains("You are signed in"));
        QCOMPARE(
            runTask(std::move(fourthSigningIn), 15s).get().user.id, qint64(StandInService::Dario));
    }

    void exchangeTimesOut()
    {
        // The 3000 ms delay must stay well above the scaled limit of 600 ms, or the answer would
        // arrive in time and the sign-in would succeed.
        standIn().setFault(
            QStringLiteral("/api/auth/discord-signin"), QStringLiteral("delay=3000"));
        net::setTimeScale(0.02); // the 30 s limit becomes 600 ms
        quint16 port = 0;
        auto service = makeService(&port);
        auto signingIn = service->signIn();
        runTask(completeAuthorize(m_launcher->launched().constLast()));
        const auto outcome = runTask(std::move(signingIn), 15s);
        // The scale applies to the whole process. It is put back before the first check because a
        // failing QVERIFY returns at once and would leave the later tests with shortened limits.
        net::setTimeScale(1.0);
        QVERIFY(outcome.error);
        try {
            std::rethrow_exception(outcome.error);
        } catch (const net::HttpError &e) {
            // A timeout arrives as the HttpError itself, unlike the 401 in failures(), which is
            // turned into a MessageError. The kind is therefore checked on the object and not on a
            // text.
            QCOMPARE(e.kind(), net::HttpError::Kind::Timeout);
        } catch (...) {
            QFAIL(qPrintable(failureText(outcome.error)));
        }
    }

    // The browser cannot be opened: the listener lets go of the port at once, so an immediate
    // retry can sign in.
    void browserLaunchFailureFreesThePort()
    {
        quint16 port = 0;
        auto service = makeService(&port);
        m_launcher->setResult(false);
        // No browser part is played here: the attempt has to end by itself when the launcher
        // reports failure.
        const auto outcome = runTask(service->signIn());
        QCOMPARE(failureText(outcome.error),
            QStringLiteral("MessageError: Could not launch Discord authorization URL"));
        QVERIFY(portIsFree(port));

        m_launcher->setResult(true);
        // The same service and port are used again, so this fails if the first attempt left its
        // listener or a pending state behind.
        auto retry = service->signIn();
        runTask(completeAuthorize(m_launcher->launched().constLast()));
        QVERIFY(runTask(std::move(retry), 15s).ok());
    }

    void portInUse()
    {
        quint16 port = 0;
        auto service = makeService(&port);
        QTcpServer other;
        // Taken after makeService() has chosen the port and before signIn() wants it. The server
        // stays open until the test returns, so the port is held during the whole attempt.
        QVERIFY(other.listen(QHostAddress(QHostAddress::LocalHost), port));
        const int launchedBefore = m_launcher->launched().size();
        const auto outcome = runTask(service->signIn());
        // A port held by a foreign listener ends the new attempt, whereas one held by an earlier
        // sign-in is taken over, as newAttemptReplacesTheEarlierOne() shows.
        QCOMPARE(failureText(outcome.error),
            QStringLiteral("SignInException: The local sign-in port was already in use."));
        // No browser round trip that could not complete.
        QCOMPARE(m_launcher->launched().size(), launchedBefore);
    }

    void storageFailurePassesOn()
    {
        quint16 port = 0;
        auto service = makeService(&port);
        // Set before the sign-in starts, though it shows only at the end, when the token obtained
        // from the service is to be stored. The next init() clears it.
        m_storage->setFailure(QStringLiteral("keyring locked"));
        auto signingIn = service->signIn();
        runTask(completeAuthorize(m_launcher->launched().constLast()));
        const auto outcome = runTask(std::move(signingIn), 15s);
        QVERIFY(outcome.error);
        // Only the storage's own words are looked for, so the type of the exception and the text
        // around them are left open.
        QVERIFY2(failureText(outcome.error).contains(QStringLiteral("keyring locked")),
            qPrintable(failureText(outcome.error)));
    }
};

// The guiless main provides the event loop that sockets and tasks need without a display; the
// recording launcher opens no real browser.
QTEST_GUILESS_MAIN(DiscordSignInTest)
#include "test_discord_sign_in.moc"
