// Token record, token store over protected storage, OAuth error mapping, refresh answers and the
// session state record; no network.

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_state.h"
#include "app/core/auth/oauth_client.h"
#include "app/core/auth/oauth_error_mapper.h"
#include "app/core/auth/oauth_exception.h"
#include "app/core/auth/oauth_token.h"
#include "app/core/auth/token_store.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"

#include <QJsonDocument>
#include <QTest>

using namespace navro;
using navro::platform::MemorySecureStorage;
using navro::platform::SecureStorageError;

namespace {

// A literal that fails to parse gives an empty object here, not an error, so a typo in a test's
// JSON shows up later as a missing field in the reader.
QJsonObject obj(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The scope holds two spaces between its words, which the reader test relies on. The issue time is
// fixed in UTC and lies in the past, so this token counts as expired whenever the tests run.
const char *const tokenJson
    = "{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":3600,"
      "\"issued_at\":\"2024-01-02T03:04:05.000Z\",\"scope\":\"read  write\"}";

// Protected storage whose first `failures` writes fail.
class FlakyStorage : public platform::MemorySecureStorage
{
public:
    // Counts down as writes fail, so a test that wants failures again has to set it again.
    int failures = 0;
    // Counts attempts, including those that throw, which lets a test tell a retry from a single
    // write.
    int writes = 0;
    // This is a coroutine, so the throw is kept in the task and reaches whoever awaits it. The
    // failing path never gets to the base class, so a failed write leaves the stored entries as
    // they were.
    QCoro::Task<void> write(QString key, QString value) override
    {
        ++writes;
        if (failures > 0) {
            --failures;
            throw SecureStorageError("keyring locked");
        }
        co_await MemorySecureStorage::write(key, value);
    }
};

// Runs a task to its end and hands back its value. A temporary object whose method made the task
// lives until the full expression ends, so calls such as await(TokenStore(&storage).readToken())
// finish while the store still exists.
template<typename T> T await(QCoro::Task<T> task)
{
    return navro::test::runTask(std::move(task)).get();
}

// Overload resolution prefers this plain function over the template above for a Task<void>.
void await(QCoro::Task<void> task)
{
    navro::test::runTask(std::move(task)).get();
}

// Builds a response by hand, so answers can be fed to the client's reader without any connection.
// Headers are empty unless a test passes some.
net::HttpResponse answer(int status, const QByteArray &body, net::HttpHeaders headers = {})
{
    net::HttpResponse r;
    r.statusCode = status;
    r.body = body;
    r.headers = headers;
    return r;
}

} // namespace

// QTest runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which supplies its rows. Tests that need storage create their own, so no stored entry
// passes from one test to another.
class TestAuthUnits : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the first test, so the scale is already set when the store's
    // retry is exercised.
    void initTestCase() { net::setTimeScale(0.05); }

    void tokenReader()
    {
        const OAuthToken token = OAuthToken::fromJson(obj(tokenJson));
        // The double space yields no empty entry between the two scopes. The extra parentheses
        // keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(token.scope, (QStringList {"read", "write"}));
        // The JSON has no token_type, so this is the reader's default.
        QCOMPARE(token.tokenType, QStringLiteral("Bearer"));
        // Issue time plus lifetime: 03:04:05 plus 3600 seconds is 04:04:05 on the same day.
        QCOMPARE(token.expiresAt(), QDateTime(QDate(2024, 1, 2), QTime(4, 4, 5), Qt::UTC));
        // The text shows neither the access token nor the refresh token, so printing a token does
        // not reveal them. A change that adds either one breaks this comparison.
        QCOMPARE(token.toString(),
            QStringLiteral("OAuthToken(tokenType: Bearer, expiresIn: 3600, isExpired: true, "
                           "scope: read, write)"));
        QCOMPARE(OAuthToken::fromJson(token.toJson()), token);
        // A UTC issue time keeps its "Z" when written; the local-time case is covered in the next
        // test.
        QVERIFY(token.toJson().value("issued_at").toString().endsWith('Z'));

        // The refresh token is required: leaving it out is an error, not an empty field.
        QVERIFY_THROWS_EXCEPTION(
            FormatError, OAuthToken::fromJson(obj("{\"access_token\":\"a\",\"expires_in\":1}")));
        // A numeric string is not converted: "1" is refused where the number 1 would be accepted.
        QVERIFY_THROWS_EXCEPTION(FormatError,
            OAuthToken::fromJson(
                obj("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":\"1\"}")));
        // An issue time that is present but unreadable throws. Only a missing one falls back to
        // the current time.
        QVERIFY_THROWS_EXCEPTION(FormatError,
            OAuthToken::fromJson(obj("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_"
                                     "in\":1,\"issued_at\":\"soon\"}")));
        // A null token_type is tolerated, and scope may be a JSON array as well as a
        // space-separated string.
        QCOMPARE(
            OAuthToken::fromJson(obj("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_"
                                     "in\":1,\"token_type\":null,\"scope\":[\"x\"]}"))
                .scope,
            QStringList {"x"});
    }

    void tokenWithoutIssueTime()
    {
        // Taken before parsing, so together with the second clock reading below it brackets the
        // moment the reader filled in.
        const QDateTime before = QDateTime::currentDateTime();
        const OAuthToken token = OAuthToken::fromJson(
            obj("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":60}"));
        QVERIFY(token.issuedAt >= before && token.issuedAt <= QDateTime::currentDateTime());
        QCOMPARE(token.expiresAt(), token.issuedAt.addSecs(60));
        // Local time is written without "Z" and read back as the same instant.
        const OAuthToken back = OAuthToken::fromJson(token.toJson());
        QVERIFY(!token.toJson().value("issued_at").toString().endsWith('Z'));
        // QDateTime compares instants, so this alone would not notice a change from local time to
        // UTC.
        QCOMPARE(back.issuedAt, token.issuedAt);
        // Token equality also looks at whether the issue time is UTC, so this shows that the round
        // trip kept it local.
        QCOMPARE(back, token);
    }

    void tokenExpiryAndEquality()
    {
        OAuthToken token = OAuthToken::fromJson(obj(tokenJson));
        // The limit is exclusive: at exactly expiresAt() the token still counts as valid, and one
        // millisecond later it is expired.
        QVERIFY(!token.isExpiredAt(token.expiresAt()));
        QVERIFY(token.isExpiredAt(token.expiresAt().addMSecs(1)));
        OAuthToken other = token;
        // Scope takes no part in equality or in the hash. Two tokens that differ only in scope are
        // equal, so their hashes must match too, or hashed containers would misplace them.
        other.scope = QStringList {"different"};
        QCOMPARE(other, token);
        QCOMPARE(qHash(other), qHash(token));
        other.issuedAt = token.issuedAt.toLocalTime();
        QVERIFY(!(other == token)); // the same instant, but not UTC
    }

    // Three kinds of bad entry: text that is not JSON, valid JSON that is not an object, and an
    // object lacking a required field.
    void storeReadsAndRemovesUnreadable_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "not json";
        QTest::newRow("list") << "[1,2]";
        QTest::newRow("no refresh token") << "{\"access_token\":\"a\",\"expires_in\":5}";
    }

    void storeReadsAndRemovesUnreadable()
    {
        QFETCH(QString, stored);
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, stored);
        // Unreadable content is reported as "no token", not as an exception, and the read itself
        // removes the entry, so the next start does not meet it again.
        QVERIFY(!await(TokenStore(&storage).readToken()));
        QVERIFY(!storage.entries().contains(TokenStore::tokenKey));
    }

    // The counterpart of the unreadable case: when the storage itself fails, nothing is known
    // about the content, so the entry must stay. Deleting it here would sign the user out over a
    // passing keyring problem.
    void storeKeepsTokenWhenKeyringFails()
    {
        MemorySecureStorage storage;
        storage.setEntry(TokenStore::tokenKey, QString::fromUtf8(tokenJson));
        storage.setFailure(QStringLiteral("keyring locked"));
        QVERIFY(!await(TokenStore(&storage).readToken()));
        // Clears the simulated failure, so the checks below look at working storage.
        storage.setFailure(std::nullopt);
        QVERIFY(storage.entries().contains(TokenStore::tokenKey));
        // A later read finds the token again, which shows that the failed read cost nothing.
        QCOMPARE(await(TokenStore(&storage).readToken())->accessToken, QStringLiteral("a"));
    }

    void storeSaveRetriesOnce()
    {
        const OAuthToken token = OAuthToken::fromJson(obj(tokenJson));
        FlakyStorage storage;
        // One failure: the first write throws and lowers the counter to 0, the second succeeds, so
        // two attempts are counted and the caller sees no error.
        storage.failures = 1;
        await(TokenStore(&storage).saveToken(token));
        QCOMPARE(storage.writes, 2);
        QCOMPARE(*await(TokenStore(&storage).readToken()), token);

        // Two failures use up both attempts. The count of 2 below shows that there is no third
        // try; without the reset of writes it would read 4.
        storage.failures = 2;
        storage.writes = 0;
        // Keeps the outcome instead of calling get(), so the stored exception can be examined
        // after the attempts are counted.
        const auto outcome = navro::test::runTask(TokenStore(&storage).saveToken(token));
        QCOMPARE(storage.writes, 2);
        try {
            std::rethrow_exception(outcome.error);
        } catch (const MessageError &e) {
            // The storage's own text is appended to the store's message, so the cause stays
            // visible to the caller.
            QCOMPARE(
                e.message(), QStringLiteral("Failed to store token after retry: keyring locked"));
        }
    }

    void storeClearsOAuthData()
    {
        MemorySecureStorage storage;
        // Seeds the three OAuth keys plus one unrelated key, which has to survive the clearing.
        for (const QString &key : {TokenStore::tokenKey, TokenStore::codeVerifierKey,
                 TokenStore::stateKey, QStringLiteral("other")})
            storage.setEntry(key, "x");
        await(TokenStore(&storage).clearOAuthData());
        QCOMPARE(storage.entries().keys(), QStringList {"other"});

        // From here on the storage fails, so both removal methods must report it. Unlike a read,
        // which turns the failure into "no token", they pass it on with a prefix of their own.
        storage.setFailure(QStringLiteral("no keyring"));
        const auto outcome = navro::test::runTask(TokenStore(&storage).clearOAuthData());
        try {
            std::rethrow_exception(outcome.error);
        } catch (const MessageError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to clear OAuth data: no keyring"));
        }
        // The token is already gone after the clearing above, yet the storage failure is still
        // reported and not taken for success.
        const auto deleted = navro::test::runTask(TokenStore(&storage).deleteToken());
        try {
            std::rethrow_exception(deleted.error);
        } catch (const MessageError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to delete token: no keyring"));
        }
    }

    void errorMapping_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("clears");

        // Shared by the three codes that point to a wrongly set up app: unauthorized_client,
        // unsupported_response_type and unsupported_grant_type.
        const QString config = "App configuration error. Please contact support.";
        QTest::newRow("access_denied")
            << "access_denied"
            << "m"
            << "Authorization was denied. You can try again or continue as a guest."
            << "restartFlow" << false;
        QTest::newRow("invalid_request") << "invalid_request"
                                         << "m"
                                         << "Invalid request. Please try signing in again."
                                         << "restartFlow" << false;
        QTest::newRow("unauthorized_client") << "unauthorized_client"
                                             << "m" << config << "contactSupport" << false;
        QTest::newRow("unsupported_response_type") << "unsupported_response_type"
                                                   << "m" << config << "contactSupport" << false;
        QTest::newRow("invalid_scope") << "invalid_scope"
                                       << "m"
                                       << "Invalid permissions requested. Please contact support."
                                       << "contactSupport" << false;
        QTest::newRow("server_error") << "server_error"
                                      << "m"
                                      << "Server error occurred. Please try again later."
                                      << "retry" << false;
        QTest::newRow("temporarily_unavailable")
            << "temporarily_unavailable"
            << "m"
            << "Service temporarily unavailable. Please try again later."
            << "retry" << false;
        QTest::newRow("invalid_client") << "invalid_client"
                                        << "m"
                                        << "App authentication failed. Please contact support."
                                        << "contactSupport" << false;
        // The message contains both "expired" and "used", and the expired text wins, so the order
        // of these two checks matters.
        QTest::newRow("invalid_grant expired")
            << "invalid_grant"
            << "code expired, used"
            << "Authorization code expired. Please try signing in again."
            << "restartFlow" << true;
        QTest::newRow("invalid_grant used")
            << "invalid_grant"
            << "code was used"
            << "Authorization code already used. Please try signing in again."
            << "restartFlow" << true;
        // The match is case-sensitive: "Expired" with a capital matches neither word and gets the
        // general invalid_grant text, while the action and the clearing stay the same.
        QTest::newRow("invalid_grant Expired")
            << "invalid_grant"
            << "Expired"
            << "Authorization expired. Please try signing in again."
            << "restartFlow" << true;
        QTest::newRow("unsupported_grant_type") << "unsupported_grant_type"
                                                << "m" << config << "contactSupport" << false;
        // Signing out as the action does not imply clearing: an expired token leaves the stored
        // data in place, while a revoked one removes it.
        QTest::newRow("token_expired") << "token_expired"
                                       << "m"
                                       << "Your session has expired. Please sign in again."
                                       << "signOut" << false;
        QTest::newRow("token_revoked") << "token_revoked"
                                       << "m"
                                       << "Your access has been revoked. Please sign in again."
                                       << "signOut" << true;
        QTest::newRow("insufficient_scope") << "insufficient_scope"
                                            << "m"
                                            << "Insufficient permissions. Please sign in again."
                                            << "restartFlow" << false;
        // No details are passed in this test, so the wait shown is the default of 60 seconds.
        QTest::newRow("too_many_requests")
            << "too_many_requests"
            << "m"
            << "Too many requests. Please wait 60 seconds and try again."
            << "waitAndRetry" << false;
        // For this code the given message is itself the user text, so callers must pass wording
        // fit to show.
        QTest::newRow("network_error") << "network_error"
                                       << "No internet"
                                       << "No internet"
                                       << "retry" << false;
        QTest::newRow("invalid_state") << "invalid_state"
                                       << "m"
                                       << "Security validation failed. Please try signing in again."
                                       << "restartFlow" << true;
        // A code outside the table is kept as it is, its message is shown unchanged, and the user
        // is sent back to the start of the flow.
        QTest::newRow("unknown") << "something_else"
                                 << "as given"
                                 << "as given"
                                 << "restartFlow" << false;
    }

    void errorMapping()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, userMessage);
        QFETCH(QString, action);
        QFETCH(bool, clears);
        MemorySecureStorage storage;
        // Two entries are seeded so that a clearing code must remove the state as well as the
        // token for the storage to end up empty.
        storage.setEntry(TokenStore::tokenKey, "x");
        storage.setEntry(TokenStore::stateKey, "y");
        // Mapping is awaited because some codes also clear the store; the storage is checked only
        // after that has finished.
        const OAuthErrorInfo info
            = await(OAuthErrorMapper(TokenStore(&storage)).map(code, message));
        QCOMPARE(info.code, code);
        QCOMPARE(info.userMessage, userMessage);
        QCOMPARE(toString(info.action), "OAuthRecoveryAction." + action);
        QCOMPARE(storage.entries().isEmpty(), clears);
    }

    void rateLimitWait()
    {
        // Uses describe(), which gives the text without a store, so the effect of the details can
        // be tested alone.
        const auto text = [](std::optional<QJsonObject> details) {
            return OAuthErrorMapper::describe("too_many_requests", "m", details).userMessage;
        };
        QCOMPARE(text(QJsonObject {{"retry_after", 120}}),
            QStringLiteral("Too many requests. Please wait 120 seconds and try again."));
        // Details that are present but lack retry_after give the same default of 60 as no details
        // at all.
        QCOMPARE(text(QJsonObject {}),
            QStringLiteral("Too many requests. Please wait 60 seconds and try again."));
        // A value of the wrong type throws here and does not fall back to 60. The refresh reader
        // is more lenient and turns letters in the body into 60 before they get this far.
        QVERIFY_THROWS_EXCEPTION(FormatError, text(QJsonObject {{"retry_after", "soon"}}));
    }

    void networkErrorTexts()
    {
        using K = net::HttpError::Kind;
        QCOMPARE(OAuthErrorMapper::networkError(net::HttpError(K::Socket, "x")).userMessage,
            QStringLiteral("No internet connection. Please check your network settings."));
        QCOMPARE(OAuthErrorMapper::networkError(net::HttpError(K::Timeout, "x")).userMessage,
            QStringLiteral("Request timed out. Please try again."));
        QCOMPARE(OAuthErrorMapper::networkError(net::HttpError(K::Protocol, "x")).userMessage,
            QStringLiteral("Server error. Please try again later."));
        // An exception that is not an HttpError still gets a network text, with the same code and
        // a retry.
        const OAuthErrorInfo other = OAuthErrorMapper::networkError(std::runtime_error("x"));
        QCOMPARE(other.userMessage,
            QStringLiteral("Connection failed. Please check your internet connection."));
        QCOMPARE(other.code, QStringLiteral("network_error"));
        QVERIFY(other.action == OAuthRecoveryAction::retry);
    }

    // An empty details object in a row means that the details are not compared as a whole, not
    // that they are expected to be empty.
    void refreshAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryHeader");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QJsonObject>("details");

        // Status 200 is not enough: a body with an "error" field is a failure, and the whole body
        // is kept under response_data.
        QTest::newRow("200 error without description")
            << 200 << QByteArray("{\"error\":\"invalid_grant\"}") << QByteArray() << "invalid_grant"
            << "Token refresh failed"
            << QJsonObject {{"response_data", QJsonObject {{"error", "invalid_grant"}}}};
        // The body lacks the refresh token that the token reader requires, so a format error is
        // mapped to server_error. Only the exception_type detail is checked for this row.
        QTest::newRow("200 without refresh token")
            << 200 << QByteArray("{\"access_token\":\"a\",\"expires_in\":5}") << QByteArray()
            << "server_error"
            << "An unexpected error occurred. Please try again." << QJsonObject();
        // The body is not JSON, so response_data is null, and the code and message come from the
        // status alone.
        QTest::newRow("400 no body")
            << 400 << QByteArray("oops") << QByteArray() << "invalid_request"
            << "Invalid refresh token or parameters"
            << QJsonObject {{"status_code", 400}, {"response_data", QJsonValue::Null}};
        // With a readable body, its error and error_description replace the defaults used in the
        // row above.
        QTest::newRow("400 invalid_grant")
            << 400 << QByteArray("{\"error\":\"invalid_grant\",\"error_description\":\"gone\"}")
            << QByteArray() << "invalid_grant"
            << "gone"
            << QJsonObject {{"status_code", 400},
                   {"response_data",
                       QJsonObject {{"error", "invalid_grant"}, {"error_description", "gone"}}}};
        // An array is valid JSON but not an object, so it is treated like no body and
        // response_data is null.
        QTest::newRow("401") << 401 << QByteArray("[]") << QByteArray() << "unauthorized_client"
                             << "Client authentication failed"
                             << QJsonObject {
                                    {"status_code", 401}, {"response_data", QJsonValue::Null}};
        // The header wins over the body: 120 is reported, not 5.
        QTest::newRow("429 header")
            << 429 << QByteArray("{\"retry_after\":5}") << QByteArray("120") << "too_many_requests"
            << "Too many requests. Please wait and try again."
            << QJsonObject {{"status_code", 429}, {"retry_after", 120}};
        // With no header and a body value that is not a number, the wait falls back to 60.
        QTest::newRow("429 body letters")
            << 429 << QByteArray("{\"retry_after\":\"abc\"}") << QByteArray() << "too_many_requests"
            << "Too many requests. Please wait and try again."
            << QJsonObject {{"status_code", 429}, {"retry_after", 60}};
        QTest::newRow("429 body number")
            << 429 << QByteArray("{\"retry_after\":7}") << QByteArray() << "too_many_requests"
            << "Too many requests. Please wait and try again."
            << QJsonObject {{"status_code", 429}, {"retry_after", 7}};
        // The body's own error "x" is ignored for this status; the code and message are built from
        // the status number.
        QTest::newRow("503") << 503 << QByteArray("{\"error\":\"x\"}") << QByteArray()
                             << "server_error"
                             << "Server returned status 503" << QJsonObject {{"status_code", 503}};
    }

    void refreshAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryHeader);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QJsonObject, details);
        net::HttpHeaders headers;
        // Adds the header only when a row gives one, so the other rows test a missing header and
        // not an empty one.
        if (!retryHeader.isEmpty())
            headers.append({"Retry-After", retryHeader});
        try {
            OAuthClient::readRefreshAnswer(answer(status, body, headers));
            QFAIL("expected a failure");
        } catch (...) {
            // Takes whatever was thrown, including the format error from the token reader, so
            // reading and mapping are tested together as one path.
            const OAuthException e = OAuthClient::mapFailure(std::current_exception());
            QCOMPARE(e.code(), code);
            QCOMPARE(e.message(), message);
            if (!details.isEmpty())
                QCOMPARE(*e.details(), details);
            // The 503 row shares the server_error code but has no format error behind it, so the
            // status is needed to single out the 200 row.
            if (code == QLatin1String("server_error") && status == 200)
                QCOMPARE(e.details()->value("exception_type").toString(),
                    QStringLiteral("FormatException"));
        }
    }

    void failureMapping()
    {
        using K = net::HttpError::Kind;
        // make_exception_ptr copies its argument by static type. Taking it as auto keeps the
        // concrete type, so the mapper can tell the failures apart.
        const auto mapped = [](auto failure) {
            return OAuthClient::mapFailure(std::make_exception_ptr(failure));
        };
        // The third argument, 30, comes back as the "timeout" detail below.
        const OAuthException timeout = mapped(net::HttpError(K::Timeout, "late", 30));
        QCOMPARE(timeout.code(), QStringLiteral("network_error"));
        QCOMPARE(timeout.message(),
            QStringLiteral("Request timed out. Please check your internet connection."));
        QCOMPARE(*timeout.details(),
            (QJsonObject {{"exception_type", "TimeoutException"}, {"timeout", 30}}));
        const OAuthException socket = mapped(net::HttpError(K::Socket, "refused"));
        QCOMPARE(*socket.details(),
            (QJsonObject {{"exception_type", "SocketException"}, {"message", "refused"}}));
        // Stands for a refused endpoint address. It is mapped to server_error, not to
        // network_error as the timeout above is, so it does not read as a connection problem.
        const OAuthException refused
            = mapped(std::invalid_argument("OAuth endpoints must use HTTPS: http://x"));
        QCOMPARE(refused.code(), QStringLiteral("server_error"));
        QCOMPARE(
            refused.details()->value("exception_type").toString(), QStringLiteral("ArgumentError"));
        // A failure that is already an OAuthException keeps its code and message and is not
        // wrapped a second time.
        const OAuthException same = mapped(OAuthException("c", "m"));
        QCOMPARE(same.toString(), QStringLiteral("OAuthException: c - m"));
        QCOMPARE(QString::fromUtf8(same.what()), QStringLiteral("OAuthException: c - m"));
    }

    void serviceUrls()
    {
        QCOMPARE(ApiClient::serviceUrl("/content/list").toString(),
            QStringLiteral("https://api.navro.test/api/content/list"));
        // The query already in the path is dropped and replaced by the given pairs, in their
        // order. The space, "&" and "+" in the value must be encoded, or "&" would start a new
        // parameter and "+" could be read as a space. FullyEncoded is needed to see this, since
        // the default form decodes some characters.
        QCOMPARE(ApiClient::serviceUrl("/search?old=1", {{"q", "a b&c+d"}, {"page", "2"}})
                     .toString(QUrl::FullyEncoded),
            QStringLiteral("https://api.navro.test/api/search?q=a%20b%26c%2Bd&page=2"));
    }

    void authState()
    {
        // The text form only says whether a token and a user are present, so a logged state shows
        // neither the token nor any user data.
        const AuthState &out = AuthState::signedOut();
        QCOMPARE(out.toString(),
            QStringLiteral("AuthState(status: AuthStatus.unauthenticated, hasToken: false, "
                           "hasUser: false, errorMessage: null)"));
        User user;
        user.id = 3;
        const AuthState in = AuthState::authenticated(OAuthToken::fromJson(obj(tokenJson)), user);
        QCOMPARE(in.toString(),
            QStringLiteral("AuthState(status: AuthStatus.authenticated, hasToken: true, hasUser: "
                           "true, errorMessage: null)"));
        User other = user;
        other.id = 4;
        // The copy takes the new user and keeps the token, so a changed profile does not end the
        // session.
        QCOMPARE(in.copyWithUser(other).user->id, 4);
        QCOMPARE(in.copyWithUser(other).token, in.token);
        QVERIFY(!(in == out));
        // Copying with the same user gives an equal hash, so the hash depends on the values held
        // and not on which object holds them.
        QCOMPARE(qHash(in.copyWithUser(user)), qHash(in));
    }
};

// Runs the tests under a QCoreApplication, with no display needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAuthUnits)
#include "test_auth_units.moc"
