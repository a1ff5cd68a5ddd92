// The HTTP layer, OAuth client, session and bearer client against the local stand-in service
// over real HTTPS.

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/oauth_client.h"
#include "app/core/auth/oauth_exception.h"
#include "app/core/auth/token_store.h"
#include "app/core/config/app_env.h"
#include "app/core/net/host_map.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/https_only.h"
#include "app/core/net/response_checks.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/message_error.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using navro::platform::MemorySecureStorage;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// Deadlines and waits run at 1/10: 30 s → 3 s, 45 s → 4.5 s, 1 s → 100 ms.
constexpr double scale = 0.1;
// Limit passed to runTask for each task the tests run. It stays far above the longest scaled wait
// a request here could need, 6 s for the 60 s deadline, so a hang is cut off without disturbing
// the time-outs under test.
const auto watchdog = std::chrono::seconds(40);

// Runs a coroutine through runTask and hands back its outcome, which holds either a value or the
// exception, so a test can inspect a failure without its own try block. The task is moved in and
// used up: a stored task must be given up with std::move and cannot be run twice.
template<typename T> navro::test::TaskOutcome<T> run(QCoro::Task<T> task)
{
    return navro::test::runTask(std::move(task), watchdog);
}

// Turns a stored exception back into its concrete type by rethrowing it, and returns a copy so
// that the test can read its fields after the handler ends. The E handler must come before the
// std::exception one, or an E derived from std::exception would be taken for an unexpected
// failure. A null error (the task succeeded) and a failure of another type both end in the
// runtime_error below, the latter after its text is logged.
template<typename E> E failureOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (const std::exception &other) {
        qWarning() << "unexpected failure:" << other.what();
    }
    throw std::runtime_error("expected failure did not happen");
}

// Compact JSON text of a token, the form in which the tests put it under TokenStore::tokenKey, as
// if an earlier run had saved it.
QString tokenText(const QJsonObject &token)
{
    return QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact));
}

// A stored token whose record says it has `secondsLeft` to live (the service's own expiry of the
// access token is `serviceLifetime`).
QJsonObject sessionToken(qint64 secondsLeft, qint64 serviceLifetime = 3600)
{
    // The session is issued by the service itself, so its tokens work in later requests; just the
    // record's two time fields are overwritten. The two lifetimes are separate on purpose:
    // sessionToken(3600, -5) looks good for an hour on the client while the service already
    // refuses it, and sessionToken(-60, -60) is expired on both sides.
    QJsonObject token = standIn().issueSession(StandInService::Bob, serviceLifetime);
    // The remaining life counts from this moment, so with secondsLeft at -60 the record expired a
    // minute ago. The milliseconds matter for rows that sit one second from a limit.
    token["issued_at"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    token["expires_in"] = secondsLeft;
    return token;
}

// Waits until the session has finished reading its stored token and trying to restore from it. The
// flag is checked first because a spy attached after restoreFinished was emitted would wait for a
// signal that does not come again. The 20 s are real time, not scaled; false means the restore did
// not finish within them.
bool waitForRestore(AuthSession &session)
{
    if (!session.isRestoring())
        return true;
    QSignalSpy spy(&session, &AuthSession::restoreFinished);
    return spy.wait(20000);
}

} // namespace

// Constructing an AuthSession starts its restore, so the tests call waitForRestore() before they
// act on a session, unless the restore itself is what they watch. Each session works on its own
// MemorySecureStorage, which must outlive it and is therefore declared first. Functions ending in
// _data supply the rows for the function of the same name.
class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        standIn();
        // The scale is shared by the whole process and has to be set before the first request. It
        // shortens the client's waits but not the numbers it reports: a 30 s limit ends after 3 s
        // and is still given as 30 in the error details. The delays injected into the service are
        // written in real milliseconds.
        net::setTimeScale(scale);
    }

    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from a reset service.
    void init() { standIn().reset(); }

    // --- HTTP layer ---------------------------------------------------------------------------

    void sharedClientSpeaksHttp11WithReasonPhrase()
    {
        // The request carries no token, so the service refuses it. A 401 is an answer and not a
        // failure at this layer: the outcome is ok and the caller judges the status. HTTP/2 has no
        // reason phrases, so getting one shows that HTTP/1.1 was spoken.
        const auto outcome = run(net::getHttpsOnly(QUrl(AppEnv::baseUrl() + "/auth/profile")));
        QVERIFY(outcome.ok());
        const net::HttpResponse response = *outcome.value;
        QCOMPARE(response.statusCode, 401);
        QCOMPARE(response.reasonPhrase, QStringLiteral("Unauthorized"));
    }

    void bearerNeverOverPlainHttp()
    {
        // The Protocol kind is what tells this refusal from a failed connection, which would be
        // reported as Kind::Socket. Nothing has to listen at the address for the test to work.
        net::HttpRequest request = net::HttpRequest::get(QUrl("http://127.0.0.1:1/api/x"));
        request.setBearerToken("secret");
        const auto outcome = run(net::send(request));
        const auto error = failureOf<net::HttpError>(outcome.error);
        QCOMPARE(error.kind(), net::HttpError::Kind::Protocol);
        QCOMPARE(error.message(),
            QStringLiteral("SSL certificate validation failed for http://127.0.0.1:1/api/x"));

        // Here no bearer token is set: getHttpsOnly turns down a plain URL whatever the request
        // carries.
        const auto refused = run(net::getHttpsOnly(QUrl("http://api.navro.test/api/x")));
        QCOMPARE(failureOf<net::HttpError>(refused.error).message(),
            QStringLiteral("SSL certificate validation failed for http://api.navro.test/api/x"));
    }

    void deadlineAbortsWholeExchange()
    {
        // The answer is held back for 1500 ms while the 4 s deadline shrinks to 400 ms, so the
        // deadline comes first by a wide margin.
        standIn().setFault("/api/auth/profile", "delay=1500");
        QElapsedTimer timer;
        timer.start();
        const auto outcome
            = run(net::send(net::HttpRequest::get(QUrl(AppEnv::baseUrl() + "/auth/profile")),
                std::chrono::seconds(4)));
        const auto error = failureOf<net::HttpError>(outcome.error);
        QCOMPARE(error.kind(), net::HttpError::Kind::Timeout);
        // The error keeps the deadline as the caller gave it, 4, and not the scaled 0.4.
        QCOMPARE(error.timeoutSeconds(), std::optional<int>(4));
        // The kind says the deadline (400 ms here) ended the exchange, not the delayed answer.
    }

    void connectionThatNeverOpensTimesOut()
    {
        // Accepts TCP connections but never answers the TLS handshake.
        QTcpServer silent;
        // Listening is enough for the system to complete TCP connections, even though nothing here
        // accepts them. The client therefore gets as far as TLS and then waits for a reply that
        // does not come. The port is picked by the system, so parallel runs do not collide.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/x").arg(silent.serverPort()));
        QElapsedTimer timer;
        timer.start();
        // The overall deadline of 60 s scales to 6 s, twice the 3 s connection limit, so the two
        // cannot be mistaken for each other.
        const auto outcome = run(net::send(net::HttpRequest::get(url), std::chrono::seconds(60)));
        const auto error = failureOf<net::HttpError>(outcome.error);
        QCOMPARE(error.kind(), net::HttpError::Kind::Socket);
        QVERIFY(error.message().startsWith("HTTP connection timed out"));
        // The 30 s connection limit (3 s here) ended it: a socket failure, not the 60 s deadline
        // (which would be a time-out).
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(timer.elapsed() >= 2800, qPrintable(QString::number(timer.elapsed())));
    }

    // --- OAuth client -------------------------------------------------------------------------

    void refreshAndRevoke()
    {
        const QJsonObject session = standIn().issueSession(StandInService::Bob);
        const auto refreshed = run(OAuthClient::refresh(session["refresh_token"].toString()));
        QVERIFY(refreshed.ok());
        const OAuthToken token = *refreshed.value;
        QVERIFY(token.accessToken != session["access_token"].toString());
        // A refresh brings a new access token while the refresh token stays the same, so the
        // stored session can be refreshed again with it.
        QCOMPARE(token.refreshToken, session["refresh_token"].toString());
        QVERIFY(!token.isExpired());

        // The token is used once before it is revoked. Without this step the failure below could
        // come from a token that never worked.
        QVERIFY(run(ApiClient::fetchProfile(token)).ok());
        QVERIFY(run(OAuthClient::revoke(token.accessToken, "access_token")).ok());
        const auto afterRevoke = run(ApiClient::fetchProfile(token));
        // The message shows the layers a failure passes through: the status and reason phrase of
        // the HTTP answer, wrapped by the text of the profile call.
        QCOMPARE(failureOf<MessageError>(afterRevoke.error).message(),
            QStringLiteral("Failed to get user profile: Exception: HTTP 401: Unauthorized"));
    }

    // Each row pairs an answer of the token endpoint with the OAuthException the caller must see.
    // An error code in the body is passed on, as with invalid_grant. Where the body offers none,
    // the status decides: 429 becomes too_many_requests and 503 becomes server_error.
    void refreshFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("retryAfter"); // -1: not checked

        QTest::newRow("invalid grant") << "status=400,error=invalid_grant,message=gone"
                                       << "invalid_grant"
                                       << "gone" << -1;
        QTest::newRow("rate limited") << "status=429,retry_after=120"
                                      << "too_many_requests"
                                      << "Simulated failure (429)" << 120;
        QTest::newRow("server down") << "status=503"
                                     << "server_error"
                                     << "Server returned status 503" << -1;
        // A body that is not JSON must not surface as a parsing failure. The answer carries status
        // 500, and the caller gets the same server_error as for a plain 503.
        QTest::newRow("error page") << "html"
                                    << "server_error"
                                    << "Server returned status 500" << -1;
        // A success status alone does not make a refresh succeed: an error in the body of a 200
        // answer is raised too, with its text used as the code.
        QTest::newRow("200 with error") << "fail"
                                        << "Simulated failure"
                                        << "Simulated failure (200)" << -1;
        QTest::newRow("empty answer") << "empty"
                                      << "server_error"
                                      << "An unexpected error occurred. Please try again." << -1;
    }

    void refreshFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, retryAfter);
        const QJsonObject session = standIn().issueSession(StandInService::Bob);
        standIn().setFault("/api/oauth/token", fault);
        const auto outcome = run(OAuthClient::refresh(session["refresh_token"].toString()));
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
        // The waiting time from a 429 answer travels in the exception's details, so a caller can
        // tell the user how long to wait. Rows with -1 skip the check.
        if (retryAfter >= 0)
            QCOMPARE(e.details()->value("retry_after").toInt(), retryAfter);
    }

    void refreshConnectionFailure()
    {
        // Nothing listens on port 1: the connection is refused, which is not retried.
        net::HostMap::instance().map("auth.navro.test", QUrl("https://127.0.0.1:1"));
        const auto outcome = run(OAuthClient::refresh("any"));
        // The host map is shared by the whole process, and a failing QCOMPARE leaves the function
        // at once. The mapping is therefore put back before the first check, or one failure here
        // would break the tests that follow.
        standIn().mapHosts();
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), QStringLiteral("network_error"));
        QCOMPARE(e.message(),
            QStringLiteral("No internet connection. Please check your network settings."));
        QCOMPARE(
            e.details()->value("exception_type").toString(), QStringLiteral("SocketException"));
    }

    void refreshAgainstStalledServiceEndsAfterOneLimit()
    {
        const QJsonObject session = standIn().issueSession(StandInService::Bob);
        // With a count of 0 the delay stays until clearFaults(), so a second attempt would stall
        // just like the first. At 6000 ms it is twice the scaled limit of 3 s.
        standIn().setFault("/api/oauth/token", "delay=6000", 0);
        QElapsedTimer timer;
        timer.start();
        const auto outcome = run(OAuthClient::refresh(session["refresh_token"].toString()));
        // The time is taken before anything else runs, so the check below measures the refresh
        // alone. Its upper bound adds up to 4750 ms: the 3 s limit, 250 ms for a wait between
        // attempts and 1500 ms of slack for a slow machine.
        const qint64 elapsed = timer.elapsed();
        standIn().clearFaults();
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), QStringLiteral("network_error"));
        QCOMPARE(e.message(),
            QStringLiteral("Request timed out. Please check your internet connection."));
        // The detail holds the unscaled limit, 30, although the request ended after about 3 s.
        QCOMPARE(e.details()->value("timeout").toInt(), 30);
        // The attempts share one limit of 30 s (3 s here): the first request used it up, so no
        // second one was sent (three would take 9 s).
        QVERIFY2(
            elapsed >= 2900 && elapsed < 3000 + 250 + 1500, qPrintable(QString::number(elapsed)));
        // Needs the faults cleared above. It shows that a time-out does not spend the refresh
        // token: the same one still works.
        QVERIFY(run(OAuthClient::refresh(session["refresh_token"].toString())).ok());
    }

    // --- Session ------------------------------------------------------------------------------

    void restore_data()
    {
        QTest::addColumn<QString>("stored"); // "fresh", "near", "expired", "garbage", "none"
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<bool>("tokenReplaced");

        QTest::newRow("fresh") << "fresh" << true << false;
        // With 240 s left the token lies inside the window in which ensureFreshToken() would renew
        // it (359 s is refreshed, 361 s is not). The restore nevertheless keeps it, because it has
        // not expired yet.
        QTest::newRow("near expiry") << "near" << true << false;
        QTest::newRow("expired, refreshable") << "expired" << true << true;
        QTest::newRow("undecodable") << "garbage" << false << false;
        QTest::newRow("none") << "none" << false << false;
    }

    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(bool, authenticated);
        QFETCH(bool, tokenReplaced);
        MemorySecureStorage storage;
        QJsonObject token;
        if (stored == "fresh")
            token = sessionToken(3600);
        else if (stored == "near")
            token = sessionToken(240);
        else if (stored == "expired")
            token = sessionToken(-60, -60);
        // The token stays empty for both garbage and none. For none nothing is stored at all, so
        // the restore meets an empty storage.
        if (!token.isEmpty())
            storage.setEntry(TokenStore::tokenKey, tokenText(token));
        else if (stored == "garbage")
            storage.setEntry(TokenStore::tokenKey, "{not json");

        AuthSession session {TokenStore(&storage)};
        // The spy is attached after the constructor has returned, so the notifications counted
        // below have to come from the event loop. A restore that finished inside the constructor
        // would go unseen by a user interface that connects at this point.
        QSignalSpy changed(&session, &AuthSession::changed);
        QVERIFY(waitForRestore(session));
        QCOMPARE(session.isAuthenticated(), authenticated);
        QVERIFY(changed.count() >= 2); // the state change and the final notification
        if (authenticated) {
            QCOMPARE(session.state().user->id, StandInService::Bob);
            // Here token is the record as it was stored before the restore. For the expired row
            // the access tokens must differ, since a refresh took place; for fresh and near they
            // must be equal.
            QCOMPARE(session.state().token->accessToken != token["access_token"].toString(),
                tokenReplaced);
            // The state's token is the stored one.
            const auto reread = run(TokenStore(&storage).readToken());
            QCOMPARE(reread.value->value().accessToken, session.state().token->accessToken);
        } else {
            // An entry that cannot be decoded is removed, so the next start does not stumble over
            // it again. This differs from a storage that cannot be read, where the entry is kept.
            QVERIFY(!session.state().token);
            QVERIFY(!storage.entries().contains(TokenStore::tokenKey));
        }
    }

    void restoreWithUnreadableProfileKeepsUserSignedIn()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        // The fault is set before the session is constructed, because the restore asks for the
        // profile on its own. A valid token is enough to be signed in; the placeholder user with
        // id 0 fills in for the missing profile.
        standIn().setFault("/api/auth/profile", "status=500");
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(session.isAuthenticated());
        QCOMPARE(session.state().user->username, QStringLiteral("User"));
        QCOMPARE(session.state().user->id, 0);
    }

    void restoreAgainstStalledServiceEndsWithinOneLimit()
    {
        MemorySecureStorage storage;
        // Expired in the record as well as at the service, so the restore cannot sign in without
        // the refresh that is about to stall.
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(-60, -60)));
        standIn().setFault("/api/oauth/token", "delay=6000", 0);
        QElapsedTimer timer;
        timer.start();
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        const qint64 elapsed = timer.elapsed();
        standIn().clearFaults();
        // One time limit (3 s here) plus at most the waits between attempts, not one limit per
        // attempt of each layer.
        QVERIFY2(elapsed < 3000 + 250 + 1500, qPrintable(QString::number(elapsed)));
        QVERIFY(!session.isAuthenticated());
        // A stalled service is no reason to forget the session: the next start tries again.
        QVERIFY(storage.entries().contains(TokenStore::tokenKey));
    }

    // A stored session is signed in at once; the placeholder user with the "loading" status
    // stands in until the profile arrives.
    void restoreSignsInWhileProfileLoads()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        standIn().setFault("/api/auth/profile", "delay=1500");
        AuthSession session {TokenStore(&storage)};
        QSignalSpy changed(&session, &AuthSession::changed);
        // The first change has to arrive within 1 s, while the profile is held back for 1.5 s.
        // What is seen here is therefore the state before the profile answer: signed in, but still
        // restoring.
        QVERIFY(changed.wait(1000));
        QVERIFY(session.isRestoring());
        QVERIFY(session.isAuthenticated());
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::loading);
        QVERIFY(session.isProfilePending());
        QCOMPARE(session.state().user->id, 0);
        QVERIFY(waitForRestore(session));
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::loaded);
        QCOMPARE(session.state().user->id, StandInService::Bob);
    }

    // A profile that failed to load is tried again with a back-off until it loads.
    void failedProfileIsRetried_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("count");
        // The count says how many profile requests fail before one gets through. With 3, the
        // restore's own request fails, then the retries after 0.5 s and 1 s, and the one after
        // another 2 s succeeds: 3.5 s in all, well inside the 10 s allowed below.
        QTest::newRow("server error, three times") << "status=500" << 3;
        QTest::newRow("error page") << "html" << 1;
        QTest::newRow("unreadable answer") << "empty" << 2;
    }

    void failedProfileIsRetried()
    {
        QFETCH(QString, fault);
        QFETCH(int, count);
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        standIn().setFault("/api/auth/profile", fault, count);
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(session.isAuthenticated());
        // Checked straight after the restore ends, before the first back-off of 0.5 s can run out
        // and start another load.
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::failed);
        QCOMPARE(session.state().user->username, QStringLiteral("User"));
        // Waits of 5 s, 10 s, 20 s (0.5 s, 1 s, 2 s here).
        QTRY_COMPARE_WITH_TIMEOUT(
            session.profileStatus(), AuthSession::ProfileStatus::loaded, 10000);
        QCOMPARE(session.state().user->id, StandInService::Bob);
        QVERIFY(session.isAuthenticated());
    }

    // Coming back to the application tries again at once instead of waiting for the back-off.
    void profileRetryOnRequest()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        standIn().setFault("/api/auth/profile", "status=503", 1);
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::failed);
        session.retryProfile();
        // The status must change before retryProfile() returns. This is what shows the retry
        // starts at once: the wait below is long enough for the normal back-off to have done the
        // work as well.
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::loading);
        QTRY_COMPARE_WITH_TIMEOUT(
            session.profileStatus(), AuthSession::ProfileStatus::loaded, 5000);
        QCOMPARE(session.state().user->id, StandInService::Bob);
    }

    // Retries end with the session: a token the service revoked signs out on the retry, and a
    // sign-out stops them.
    void profileRetriesEndWithTheSession()
    {
        MemorySecureStorage storage;
        const QJsonObject token = sessionToken(3600);
        storage.setEntry(TokenStore::tokenKey, tokenText(token));
        standIn().setFault("/api/auth/profile", "status=500", 1);
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::failed);
        // The single 500 was used up by the restore, so the retry reaches the real profile check
        // and learns there that the token is revoked. A server error keeps the session and a
        // revoked token ends it.
        standIn().revokeToken(token["access_token"].toString());
        session.retryProfile();
        QTRY_VERIFY_WITH_TIMEOUT(!session.isAuthenticated(), 5000);
        QCOMPARE(session.profileStatus(), AuthSession::ProfileStatus::none);

        MemorySecureStorage second;
        second.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        // A count of 0 keeps the profile failing, so this session still has retries ahead of it
        // when the user signs out.
        standIn().setFault("/api/auth/profile", "status=500", 0);
        AuthSession other {TokenStore(&second)};
        QVERIFY(waitForRestore(other));
        QCOMPARE(other.profileStatus(), AuthSession::ProfileStatus::failed);
        QVERIFY(run(other.signOut()).ok());
        QCOMPARE(other.profileStatus(), AuthSession::ProfileStatus::none);
        standIn().clearFaults();
        // The faults are cleared first, so a request sent by mistake would be able to load a
        // profile. The status has to stay none, not loading.
        other.retryProfile(); // nothing to retry once signed out
        QCOMPARE(other.profileStatus(), AuthSession::ProfileStatus::none);
        QVERIFY(!other.isAuthenticated());
    }

    void restoreWhileKeyringLockedKeepsToken()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        // The failure is switched on after the token has been put in and before the session reads
        // it. A locked keyring says nothing about the token, so the session starts signed out but
        // the entry remains for a later start. The check looks at the entries directly, past the
        // failure.
        storage.setFailure(QStringLiteral("locked"));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(!session.isAuthenticated());
        QVERIFY(storage.entries().contains(TokenStore::tokenKey));
    }

    void freshnessWindow_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<bool>("refreshed");
        // The limit is 360 s. The two rows lie one second to either side of it, so the token has
        // to be examined within a second of being made, or the first row would slip into the
        // window.
        QTest::newRow("6:01 left") << 361 << false;
        QTest::newRow("5:59 left") << 359 << true;
    }

    void freshnessWindow()
    {
        QFETCH(int, secondsLeft);
        QFETCH(bool, refreshed);
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // The token is put in after the restore found nothing, so the session's state holds none.
        // ensureFreshToken() therefore has to take it from the storage.
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(secondsLeft)));
        QCOMPARE(*run(session.ensureFreshToken()).value, refreshed);
        // Signed out, a refresh stores the new token but leaves the state signed out.
        QVERIFY(!session.isAuthenticated());
    }

    void forcedRefreshWithoutToken()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // Having nothing to refresh is an ordinary false and not a failure: the outcome must hold
        // a value, which is dereferenced here unchecked.
        QCOMPARE(*run(session.ensureFreshToken(true)).value, false);
    }

    void refreshInvalidGrantSignsOut()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(session.isAuthenticated());
        standIn().setFault("/api/oauth/token", "status=400,error=invalid_grant", 1);
        // invalid_grant means the refresh token itself is refused, so no later attempt could
        // succeed. The caller gets false instead of an exception, and the session and its stored
        // entries are gone.
        QCOMPARE(*run(session.ensureFreshToken(true)).value, false);
        QVERIFY(!session.isAuthenticated());
        QVERIFY(storage.entries().isEmpty());
    }

    void refreshServerErrorsKeepSession()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        const QString before = session.state().token->accessToken;
        // The count of 1 gives the test its force: if the session repeated the request within the
        // first refresh, the repeat would reach a working service and the result would be true.
        standIn().setFault("/api/oauth/token", "status=503", 1);
        QCOMPARE(*run(session.ensureFreshToken(true)).value, false);
        QVERIFY(session.isAuthenticated());
        // One request per refresh (the OAuth client alone repeats): the next one goes through.
        QCOMPARE(*run(session.ensureFreshToken(true)).value, true);
        QVERIFY(session.state().token->accessToken != before);
    }

    // The session ends (a sign-out) or another begins (a sign-in) while a refresh of the first
    // one waits for the service: the answer is dropped; the stored token and the state are the
    // ones the user left.
    void sessionChangedDuringRefresh_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("restoring"); // the refresh is the start-up restore's
        QTest::newRow("sign-out") << "sign-out" << false;
        QTest::newRow("another sign-in") << "sign-in" << false;
        // In this row no refresh is started by the test; the one in flight belongs to the restore,
        // which must also notice that the user signed in meanwhile.
        QTest::newRow("a sign-in during the start-up refresh") << "sign-in" << true;
    }
    void sessionChangedDuringRefresh()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, restoring);
        MemorySecureStorage storage;
        // An expired record makes the restore refresh by itself and take the delayed answer. With
        // 3600 s left the restore sends no refresh, so the single delay is kept for the forced one
        // below.
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(restoring ? -60 : 3600)));
        standIn().setFault("/api/oauth/token", "delay=1500", 1);
        AuthSession session {TokenStore(&storage)};
        // Holds the forced refresh while it is in flight. It stays empty in the restoring row,
        // where waitForRestore() takes its place at the end.
        std::optional<QCoro::Task<bool>> refresh;
        if (!restoring) {
            QVERIFY(waitForRestore(session));
            QVERIFY(session.isAuthenticated());
            // A QCoro task starts running when it is called and not when it is awaited, so the
            // request is on its way before the test goes on.
            refresh.emplace(session.ensureFreshToken(true));
        }
        // The change of session has to fall between the sending of the request and its answer:
        // after 300 ms, but before 1500 ms. The delay also stays below the 3 s limit, so the
        // refresh really receives a new token that it must drop, and does not just time out.
        QTest::qWait(300); // the refresh is waiting for its answer
        const OAuthToken alice
            = OAuthToken::fromJson(standIn().issueSession(StandInService::Alice));
        if (meanwhile == QLatin1String("sign-out")) {
            QVERIFY(run(session.signOut()).ok());
        } else {
            User user;
            user.id = StandInService::Alice;
            user.username = QStringLiteral("alice");
            QVERIFY(run(session.completeSignIn(user, alice)).ok());
        }
        // Waiting for the old refresh to end is essential, since its answer is what could
        // overwrite the new state. It reports false although the service granted a token.
        if (refresh)
            QCOMPARE(*run(std::move(*refresh)).value, false);
        else
            QVERIFY(waitForRestore(session));
        // Gives a late write to the state or the storage time to show before both are checked.
        QTest::qWait(200);
        if (meanwhile == QLatin1String("sign-out")) {
            QVERIFY(!session.isAuthenticated());
            QVERIFY(!storage.entries().contains(TokenStore::tokenKey));
        } else {
            QVERIFY(session.isAuthenticated());
            QCOMPARE(session.state().user->id, qint64(StandInService::Alice));
            QCOMPARE(session.state().token->accessToken, alice.accessToken);
            // The storage is read back as well: a dropped answer that was still saved would look
            // right now and bring the wrong session back at the next start.
            const auto stored = run(TokenStore(&storage).readToken());
            QVERIFY(stored.ok() && *stored.value);
            QCOMPARE((*stored.value)->accessToken, alice.accessToken);
        }
    }

    // A user read for one session (a profile reload, a saved edit) does not land in the next one.
    void replaceUserKeepsToItsSession()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        User bob;
        bob.id = StandInService::Bob;
        bob.username = QStringLiteral("bob");
        QVERIFY(run(session.completeSignIn(
                        bob, OAuthToken::fromJson(standIn().issueSession(StandInService::Bob))))
                    .ok());
        // The epoch marks the session the user data was read for. A caller takes it before its
        // request and passes it along with the result, so replaceUser() can tell whether that
        // session still lasts.
        const quint64 bobs = session.sessionEpoch();
        User renamed = bob;
        renamed.username = QStringLiteral("bobby");
        session.replaceUser(renamed, bobs);
        QCOMPARE(session.state().user->username, QStringLiteral("bobby"));

        QVERIFY(run(session.signOut()).ok());
        User alice;
        alice.id = StandInService::Alice;
        alice.username = QStringLiteral("alice");
        QVERIFY(run(session.completeSignIn(
                        alice, OAuthToken::fromJson(standIn().issueSession(StandInService::Alice))))
                    .ok());
        // The same call as above with the same epoch, now out of date. It has to be ignored
        // without an error, or Bob's data would be shown under Alice's session.
        session.replaceUser(renamed, bobs);
        QCOMPARE(session.state().user->id, qint64(StandInService::Alice));
        QCOMPARE(session.state().user->username, QStringLiteral("alice"));
    }

    void completeSignInReplaceUserAndSignOut()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QSignalSpy changed(&session, &AuthSession::changed);
        User replacement;
        replacement.id = 99;
        session.replaceUser(replacement); // signed out: nothing happens
        QCOMPARE(changed.count(), 0);

        const OAuthToken token = OAuthToken::fromJson(standIn().issueSession(StandInService::Bob));
        const auto profile = run(ApiClient::fetchProfile(token));
        QVERIFY(profile.ok());
        // fetchProfile() yields an object that User::fromJson() takes as it is, whereas the answer
        // of ApiClient::get() is a raw response that has to be checked, decoded and unwrapped
        // first.
        QVERIFY(run(session.completeSignIn(User::fromJson(*profile.value), token)).ok());
        QVERIFY(session.isAuthenticated());
        QVERIFY(storage.entries().contains(TokenStore::tokenKey));
        session.replaceUser(replacement);
        QCOMPARE(session.state().user->id, 99);
        // One notification for the sign-in and one for the replaced user. The spy was attached
        // after the restore, and the replacement while signed out added none.
        QCOMPARE(changed.count(), 2);

        // A second entry next to the token, so that the empty storage below shows the sign-out
        // removes leftover sign-in state as well and not just the token.
        storage.setEntry(TokenStore::stateKey, "s");
        QVERIFY(run(session.signOut()).ok());
        QVERIFY(!session.isAuthenticated());
        QVERIFY(storage.entries().isEmpty());
        // The revocations run on in the background; the token stops working shortly.
        QTRY_VERIFY_WITH_TIMEOUT(!run(ApiClient::fetchProfile(token)).ok(), 10000);
    }

    void signOutWhileSignedOutNotifies()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QSignalSpy changed(&session, &AuthSession::changed);
        QVERIFY(run(session.signOut()).ok());
        // Signing out notifies once even when the state was already signed out, so a listener
        // waiting for the change is not left hanging.
        QCOMPARE(changed.count(), 1);
    }

    // --- Bearer client ------------------------------------------------------------------------

    void expiredOnServerRefreshesAndRepeats()
    {
        MemorySecureStorage storage;
        // The record claims an hour, the service already considers the token expired.
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600, -5)));
        // With an hour left on the record there is no reason to refresh ahead of time, so just the
        // service's 401 can set off the refresh this test is about.
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(session.isAuthenticated()); // with the placeholder user: the profile got a 401
        const QString before = session.state().token->accessToken;
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value->statusCode, 200);
        // A different access token shows that the 200 came from a repeat after a refresh. The
        // caller sees neither the 401 nor the refresh.
        QVERIFY(session.state().token->accessToken != before);
        QVERIFY(session.isAuthenticated());
    }

    // A 401 that comes back after the user signed out and another account signed in is the old
    // session's: the new one is neither refreshed nor signed out, and the call is not sent again
    // with its token.
    void unauthorizedAfterAnotherSignInLeavesItAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("expired (would refresh)") << "delay=800,status=401,error=token_expired";
        QTest::newRow("revoked (would sign out)") << "delay=800,status=401,error=token_revoked";
    }
    void unauthorizedAfterAnotherSignInLeavesItAlone()
    {
        QFETCH(QString, fault);
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        QVERIFY(session.isAuthenticated());
        // The refusal is held back for 800 ms, which leaves room for the sign-out and the new
        // sign-in below. It applies once, so a call wrongly repeated with Alice's token would meet
        // the normal service and could succeed.
        standIn().setFault("/api/user/collections", fault, 1);
        // The task starts at once and is kept unfinished. The 200 ms that follow let the request
        // leave with Bob's token before he is signed out.
        auto call = session.apiClient().get("/user/collections");
        QTest::qWait(200);
        QVERIFY(run(session.signOut()).ok());
        User alice;
        alice.id = StandInService::Alice;
        const OAuthToken aliceToken
            = OAuthToken::fromJson(standIn().issueSession(StandInService::Alice));
        QVERIFY(run(session.completeSignIn(alice, aliceToken)).ok());
        const auto outcome = run(std::move(call));
        // The caller gets the failure and not a second answer. The checks below cover the other
        // side: Alice's token must be unchanged, which rules out a refresh, and she must still be
        // signed in.
        QVERIFY(!outcome.ok()); // the old session's refusal
        QVERIFY(session.isAuthenticated());
        QCOMPARE(session.state().user->id, qint64(StandInService::Alice));
        QCOMPARE(session.state().token->accessToken, aliceToken.accessToken);
    }

    void unauthorizedTwiceReturnsSecondAnswer()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // The fault covers two requests, the call and its repeat after a refresh. A third would be
        // answered normally with 200, so a final 401 shows that the repeat happens at most once.
        // That second 401 is returned as a response and does not sign the user out.
        standIn().setFault("/api/auth/profile", "status=401,error=unauthorized", 2);
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value->statusCode, 401);
        QVERIFY(session.isAuthenticated());
    }

    void revokedTokenSignsOut()
    {
        MemorySecureStorage storage;
        const QJsonObject token = sessionToken(3600);
        storage.setEntry(TokenStore::tokenKey, tokenText(token));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // Revoked after the restore, so the session is signed in with a loaded profile and the
        // call below is the first to find out.
        standIn().revokeToken(token["access_token"].toString());
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), QStringLiteral("token_revoked"));
        QCOMPARE(
            e.message(), QStringLiteral("Your access has been revoked. Please sign in again."));
        QVERIFY(!session.isAuthenticated());
        QVERIFY(storage.entries().isEmpty());
    }

    // Refusals that a new token would not cure, so they are raised to the caller at once. Of the
    // three just invalid_grant ends the session; an unknown code or an unreadable body proves
    // nothing about it. The detail key records whether the body could be parsed.
    void unauthorizedAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("detailKey");
        QTest::addColumn<bool>("signedIn");

        QTest::newRow("unknown code") << "status=401,error=weird_code"
                                      << "weird_code"
                                      << "response_data" << true;
        // The code falls back to unauthorized when the body cannot be parsed. Unlike an answer
        // that names this code itself, it leads to an exception and not to a refresh.
        QTest::newRow("not json") << "status=401,html"
                                  << "unauthorized"
                                  << "parse_error" << true;
        QTest::newRow("invalid grant") << "status=401,error=invalid_grant"
                                       << "invalid_grant"
                                       << "response_data" << false;
    }

    void unauthorizedAnswers()
    {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        QFETCH(QString, detailKey);
        QFETCH(bool, signedIn);
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        const QString before = session.state().token->accessToken;
        // Set after the restore, which loads the same profile and would otherwise meet the fault
        // first.
        standIn().setFault("/api/auth/profile", fault);
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), code);
        QVERIFY(e.details()->contains(detailKey));
        QCOMPARE(e.details()->value("status_code").toInt(), 401);
        QCOMPARE(session.isAuthenticated(), signedIn);
        if (signedIn) // no refresh was attempted
            QCOMPARE(session.state().token->accessToken, before);
    }

    void callWithoutToken()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // A missing token is found on the client and ends as a MessageError, not as an
        // OAuthException with a code. Callers that handle both cases need both types.
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        QCOMPARE(failureOf<MessageError>(outcome.error).message(),
            QStringLiteral("Network error: Exception: No authentication token available"));
    }

    void callTimeout()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // The 45 s limit of an API call shrinks to 4.5 s, so a delay of 5.5 s outlasts it by one
        // second. The detail below still gives 45.
        standIn().setFault("/api/auth/profile", "delay=5500");
        const auto outcome = run(session.apiClient().get("/auth/profile"));
        const OAuthException e = failureOf<OAuthException>(outcome.error);
        QCOMPARE(e.code(), QStringLiteral("network_error"));
        QCOMPARE(e.message(), QStringLiteral("Request timed out. Please try again."));
        QCOMPARE(e.details()->value("timeout").toInt(), 45);
    }

    void optionalAuthWhileSignedOutIsAnonymous()
    {
        MemorySecureStorage storage;
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        // Unlike get(), which fails without a token, this variant sends the request without one
        // and returns whatever the service answers.
        const auto outcome = run(session.apiClient().getOptionalAuth("/auth/profile"));
        QVERIFY(outcome.ok());
        // The profile needs a token: an anonymous request is refused.
        QCOMPARE(outcome.value->statusCode, 401);
    }

    void verbsAndUpload()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, tokenText(sessionToken(3600)));
        AuthSession session {TokenStore(&storage)};
        QVERIFY(waitForRestore(session));
        ApiClient &api = session.apiClient();

        const auto put = run(api.putProfile(QJsonObject {{"about", "hello there"}}));
        QVERIFY(put.ok());
        QCOMPARE(put.value->statusCode, 200);
        // The body arrives: a bad value is refused.
        const auto refused = run(api.putProfile(QJsonObject {{"username", "!"}}));
        // A refusal by the service's rules is still an answer, so the outcome is ok and the status
        // tells the result. Callers must look at both.
        QVERIFY(refused.ok());
        QCOMPARE(refused.value->statusCode, 400);

        QTemporaryDir dir;
        const QString image = dir.filePath("me.png");
        {
            // The inner block closes the file before the upload, so its bytes are on disk when
            // uploadAvatar() opens the path.
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromHex(
                "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154"
                "78da63f8cfc0f01f0005000201a3c2a1a90000000049454e44ae426082"));
        }
        const auto upload = run(api.uploadAvatar(QVariantMap {{"about", "with avatar"}}, image));
        QVERIFY(upload.ok());
        QCOMPARE(upload.value->statusCode, 200);

        // A text field that breaks the service's rules shows the parts arrive.
        const auto badUpload = run(api.uploadAvatar(QVariantMap {{"username", "!"}}, image));
        QVERIFY(badUpload.ok());
        QCOMPARE(badUpload.value->statusCode, 400);

        const auto profile = run(api.get("/auth/profile"));
        QVERIFY(profile.ok());
        // The status is checked before the body is decoded, so a refusal is reported as such and
        // not as a profile that cannot be read. The user then lies inside the answer's envelope,
        // which has to be taken off first.
        checkResponse(*profile.value, "profile");
        const User me = User::fromJson(unwrapEnvelope(decodeJsonBody(*profile.value)).toObject());
        QCOMPARE(me.id, StandInService::Bob);
    }
};

// Provides main() with a QCoreApplication, whose event loop the network and timers need, without
// requiring a display. The class is declared in this source file, so its generated moc code has to
// be included after it.
QTEST_GUILESS_MAIN(TestAuthService)
#include "test_auth_service.moc"
