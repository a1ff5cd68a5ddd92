/*
 * Sends the token refresh and token revocation forms over HTTPS and reports what goes wrong as an
 * OAuthException. A refresh may take several attempts within one shared time budget, while a
 * revocation is sent once. The HTTP status then decides the outcome: success ends the call, and
 * other statuses become exceptions whose code and description come from the JSON body where it has
 * them, or from fixed defaults. Both coroutines collect whatever was thrown in one place and pass
 * it through mapFailure, so callers get a code, a readable description and a details object
 * instead of transport or parsing exceptions.
 */
#include "app/core/auth/oauth_client.h"

#include "app/core/auth/oauth_exception.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_error.h"
#include "app/core/net/https_only.h"
#include "app/core/net/response_checks.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QUrl>
#include <stdexcept>

namespace navro {

using net::HttpError;
using net::HttpResponse;

namespace {

const net::HttpHeaders formHeaders {{"Content-Type", "application/x-www-form-urlencoded"}};

// The body as a JSON object, or nothing when it does not decode or is not an object.
std::optional<QJsonObject> bodyObject(const HttpResponse &response)
{
    // Decoding errors are swallowed on purpose: the callers here are already building an error
    // from the status, and an unreadable body should only cost them the details, not replace that
    // error.
    try {
        const QJsonValue decoded = decodeJson(response.body);
        if (decoded.isObject())
            return decoded.toObject();
    } catch (const std::exception &) { }
    return std::nullopt;
}

// A text field of an OAuth error body; another kind is a malformed body.
std::optional<QString> textField(const std::optional<QJsonObject> &body, const QString &key)
{
    if (!body)
        return std::nullopt;
    // An absent key gives Undefined and an explicit JSON null gives Null; both count as "not
    // given", so the caller's default applies. An empty string is a given value and is returned as
    // it is.
    const QJsonValue v = body->value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw FormatError(QStringLiteral("\"") + key + QStringLiteral("\" is not a text"));
    return v.toString();
}

// Keeps the "response_data" key in the details even when there was no usable body; it then holds
// JSON null.
QJsonValue orNull(const std::optional<QJsonObject> &body)
{
    return body ? QJsonValue(*body) : QJsonValue(QJsonValue::Null);
}

// Seconds to wait before trying again. The header wins over the body field, and the body is not
// consulted when the header is present but does not parse: the result is then 60. A header of
// "120" gives 120.
qint64 retryAfter(const HttpResponse &response, const std::optional<QJsonObject> &body)
{
    QString text;
    if (response.hasHeader("retry-after"))
        text = QString::fromLatin1(response.header("retry-after"));
    else if (body && body->contains(QStringLiteral("retry_after")))
        text = jsonTextForm(body->value(QStringLiteral("retry_after")));
    return parseWholeNumber(text).value_or(60);
}

// A 429 without a usable body still yields a complete exception: code "too_many_requests", the
// default description and, with no header either, a retry_after of 60. An "error" field that is
// not a text makes textField throw FormatError, which then leaves this function in place of the
// exception being built.
OAuthException tooManyRequests(const HttpResponse &response)
{
    const auto body = bodyObject(response);
    return OAuthException(textField(body, QStringLiteral("error")).value_or("too_many_requests"),
        textField(body, QStringLiteral("error_description"))
            .value_or("Too many requests. Please wait and try again."),
        QJsonObject {
            {"status_code", response.statusCode}, {"retry_after", retryAfter(response, body)}});
}

// Finds the exception_type text by testing the dynamic type, the first match winning. mapFailure
// passes an HttpError here only for Kind::Other, which is reported as "TlsException".
QString kindName(const std::exception &e)
{
    if (dynamic_cast<const FormatError *>(&e))
        return QStringLiteral("FormatException");
    if (dynamic_cast<const std::invalid_argument *>(&e))
        return QStringLiteral("ArgumentError");
    if (const auto *http = dynamic_cast<const HttpError *>(&e))
        return http->kind() == HttpError::Kind::Other ? QStringLiteral("TlsException")
                                                      : http->kindName();
    return QStringLiteral("Exception");
}

// A measured duration in the nominal time of the limits (tests run the clock faster).
std::chrono::milliseconds unscaled(std::chrono::milliseconds measured)
{
    // Dividing undoes the scaling: at a time scale of 0.5, a measured 100 ms counts as 200 ms
    // against the limit. The cast drops fractions of a millisecond.
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(measured.count() / net::timeScale()));
}

net::FormFields refreshForm(const QString &refreshToken)
{
    return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("client_id"), AppEnv::oauthClientId()}};
}

} // namespace

// Rethrows the stored exception to sort it by type, so the pointer must not be null. The handlers
// are tried from top to bottom: the specific types have to stay above std::exception, or their
// codes and details would be lost in the general "server_error".
OAuthException OAuthClient::mapFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OAuthException &e) {
        // Already in the form callers expect, so its code, such as one sent by the service, passes
        // through unchanged.
        return e;
    } catch (const HttpError &e) {
        switch (e.kind()) {
        case HttpError::Kind::Socket:
            return OAuthException(QStringLiteral("network_error"),
                QStringLiteral("No internet connection. Please check your network settings."),
                QJsonObject {{"exception_type", "SocketException"}, {"message", e.message()}});
        case HttpError::Kind::Timeout:
            return OAuthException(QStringLiteral("network_error"),
                QStringLiteral("Request timed out. Please check your internet connection."),
                QJsonObject {{"exception_type", "TimeoutException"},
                    {"timeout",
                        e.timeoutSeconds() ? QJsonValue(*e.timeoutSeconds())
                                           : QJsonValue(QJsonValue::Null)}});
        case HttpError::Kind::Protocol:
            return OAuthException(QStringLiteral("network_error"),
                QStringLiteral("Server error. Please try again later."),
                QJsonObject {{"exception_type", "HttpException"}, {"message", e.message()}});
        case HttpError::Kind::Other:
            return OAuthException(QStringLiteral("server_error"),
                QStringLiteral("An unexpected error occurred. Please try again."),
                QJsonObject {{"exception_type", kindName(e)}, {"message", errorText(e)}});
        }
    } catch (const std::exception &e) {
        return OAuthException(QStringLiteral("server_error"),
            QStringLiteral("An unexpected error occurred. Please try again."),
            QJsonObject {{"exception_type", kindName(e)}, {"message", errorText(e)}});
    } catch (...) { }
    // Reached for a thrown object that is not a std::exception, which has no message to read.
    return OAuthException(QStringLiteral("server_error"),
        QStringLiteral("An unexpected error occurred. Please try again."),
        QJsonObject {{"exception_type", "Object"}, {"message", "Unknown error"}});
}

OAuthToken OAuthClient::readRefreshAnswer(const HttpResponse &response)
{
    const int status = response.statusCode;
    if (status == 200) {
        // Decoded directly rather than through bodyObject: a success answer that cannot be read
        // has to fail, whereas an unreadable error body merely falls back to defaults.
        const QJsonValue decoded = decodeJson(response.body);
        if (!decoded.isObject())
            throw FormatError(QStringLiteral("token answer is not an object"));
        const QJsonObject body = decoded.toObject();
        const QJsonValue error = body.value(QStringLiteral("error"));
        // A 200 answer can still carry an error. Only a missing or null "error" leads to reading
        // the token; even an empty text there is treated as a failure.
        if (error.isUndefined() || error.isNull())
            return OAuthToken::fromJson(body);
        // Wrapped because textField takes an optional. Its result can be dereferenced below, since
        // the absent and null cases have returned above and a value of another kind throws
        // FormatError.
        const std::optional<QJsonObject> asBody = body;
        throw OAuthException(*textField(asBody, QStringLiteral("error")),
            textField(asBody, QStringLiteral("error_description"))
                .value_or(QStringLiteral("Token refresh failed")),
            QJsonObject {{"response_data", body}});
    }
    if (status == 400 || status == 401) {
        // The fields are read leniently: a 401 with an HTML body, for instance, becomes
        // "unauthorized_client" with the default description and a null response_data.
        const auto body = bodyObject(response);
        const bool badRequest = status == 400;
        throw OAuthException(textField(body, QStringLiteral("error"))
                                 .value_or(badRequest ? QStringLiteral("invalid_request")
                                                      : QStringLiteral("unauthorized_client")),
            textField(body, QStringLiteral("error_description"))
                .value_or(badRequest ? QStringLiteral("Invalid refresh token or parameters")
                                     : QStringLiteral("Client authentication failed")),
            QJsonObject {{"status_code", status}, {"response_data", orNull(body)}});
    }
    if (status == 429)
        throw tooManyRequests(response);
    throw OAuthException(QStringLiteral("server_error"),
        QStringLiteral("Server returned status ") + QString::number(status),
        QJsonObject {{"status_code", status}});
}

// The token is taken by value so that the coroutine owns its copy while suspended; a reference
// could outlive the caller's string.
QCoro::Task<OAuthToken> OAuthClient::refresh(QString refreshToken)
{
    std::exception_ptr failure;
    try {
        const QString tokenUrl = AppEnv::oauthTokenUrl();
        // Stays inside the try, so whatever it throws goes through mapFailure as well.
        requireHttps(tokenUrl);
        const QUrl url(tokenUrl);
        std::optional<HttpResponse> answer;
        // The attempts share one time limit: only the time spent waiting for answers counts
        // against it, the pauses between attempts do not. A stalled service therefore ends the
        // refresh after one limit instead of one limit per attempt.
        std::chrono::milliseconds spent {0};
        std::exception_ptr lastFailure;
        int attempt = 1;
        // Any answer ends the loop, whatever its status; only exceptions lead to another attempt.
        // The status is judged after the loop, so a 500 or 429 is not retried here.
        for (; attempt <= maxAttempts && !answer; ++attempt) {
            // What remains of the shared limit. With a limit of 30 s, a first attempt that fails
            // after 10 s leaves 20 s for the second.
            const std::chrono::milliseconds left = requestTimeout - spent;
            if (left <= std::chrono::milliseconds::zero())
                break;
            // Carries the decision out of the handler, because C++ does not allow co_await inside
            // a catch block and the pause has to be awaited.
            bool retry = false;
            QElapsedTimer clock;
            clock.start();
            try {
                answer = co_await net::postHttpsOnly(url, refreshForm(refreshToken), formHeaders,
                    attempt == 1 ? std::chrono::milliseconds(requestTimeout) : left);
            } catch (const HttpError &e) {
                // Socket and protocol failures end the refresh at once through the outer catch.
                // The remaining kinds, Timeout and Other, are kept as the last failure and may be
                // retried.
                if (e.kind() == HttpError::Kind::Socket || e.kind() == HttpError::Kind::Protocol)
                    throw;
                lastFailure = std::current_exception();
                retry = true;
            }
            spent += unscaled(std::chrono::milliseconds(clock.elapsed()));
            // The pause grows with the attempt: 1000 ms after the first, 1500 ms after the second.
            // It is skipped when no attempt or no time is left, since waiting would only delay the
            // error.
            if (retry && attempt < maxAttempts && spent < requestTimeout)
                co_await QCoro::sleepFor(
                    net::scaled(std::chrono::milliseconds(500 * (attempt + 1))));
        }
        // The value of attempt tells the two endings apart: breaking out for lack of time leaves
        // it at or below maxAttempts, while using up every attempt leaves it one above.
        if (!answer) {
            // Out of time before the third attempt: the last failure (a time-out) is the reason.
            if (attempt <= maxAttempts && lastFailure)
                std::rethrow_exception(lastFailure);
            throw MessageError(QStringLiteral("Failed to refresh token after 3 attempts"));
        }
        co_return readRefreshAnswer(*answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only through the catch block, as the success path has returned, so failure is set as
    // mapFailure requires.
    throw mapFailure(failure);
}

// Makes a single attempt with the full time limit. Only status 200 counts as revoked; unlike in
// the refresh, a 401 has no case of its own and is reported as "server_error" with its status.
QCoro::Task<void> OAuthClient::revoke(QString token, QString tokenTypeHint)
{
    std::exception_ptr failure;
    try {
        const QString revokeUrl = AppEnv::oauthRevokeUrl();
        requireHttps(revokeUrl);
        const net::FormFields form {{QStringLiteral("token"), token},
            {QStringLiteral("client_id"), AppEnv::oauthClientId()},
            {QStringLiteral("token_type_hint"), tokenTypeHint}};
        const HttpResponse response
            = co_await net::postHttpsOnly(QUrl(revokeUrl), form, formHeaders, requestTimeout);
        if (response.statusCode == 200)
            co_return;
        if (response.statusCode == 400) {
            const auto body = bodyObject(response);
            throw OAuthException(textField(body, QStringLiteral("error"))
                                     .value_or(QStringLiteral("invalid_request")),
                textField(body, QStringLiteral("error_description"))
                    .value_or(QStringLiteral("Invalid token revocation request")),
                QJsonObject {{"status_code", 400}, {"response_data", orNull(body)}});
        }
        if (response.statusCode == 429)
            throw tooManyRequests(response);
        throw OAuthException(QStringLiteral("server_error"),
            QStringLiteral("Server returned status ") + QString::number(response.statusCode),
            QJsonObject {{"status_code", response.statusCode}});
    } catch (...) {
        failure = std::current_exception();
    }
    throw mapFailure(failure);
}

} // namespace navro
