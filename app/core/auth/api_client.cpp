/*
 * Sends the service's requests under the signed-in user's token and turns failures into errors
 * that callers can show. The authenticated calls pack their request into a Builder, which
 * execute() runs with the current token, and again with the new one after a forced refresh;
 * sendOnce() does the transport. The session is shared and may change or end at a co_await, so
 * execute() compares session epochs before it acts on a 401. getOptionalAuth() falls back to an
 * anonymous request, and fetchProfile() works without a session.
 */
#include "app/core/auth/api_client.h"

#include "app/core/auth/auth_session.h"
#include "app/core/auth/oauth_exception.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/https_only.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <memory>

namespace navro {

using net::HttpError;
using net::HttpRequest;
using net::HttpResponse;

namespace {

QString accessTokenOf(const QPointer<AuthSession> &session)
{
    // Evaluated for each attempt, so a repeat picks up the refreshed token. The QPointer is null
    // once the session object is gone, which then reads like being signed out.
    if (!session || !session->state().token)
        throw MessageError(QStringLiteral("No authentication token available"));
    return session->state().token->accessToken;
}

HttpRequest jsonRequest(HttpRequest::Method method, const QUrl &url, const QString &accessToken)
{
    HttpRequest request(method, url);
    request.setBearerToken(accessToken);
    request.setHeader("Content-Type", "application/json");
    return request;
}

bool isRefreshableCode(const QString &code, const QString &message)
{
    // Substring tests catch codes and messages beyond the fixed list: "invalid_request" with the
    // message "Token expired" counts as refreshable through the message. The plain code
    // "unauthorized" counts too, and it is what execute() assumes when a JSON object names no
    // code.
    return code == QLatin1String("token_expired") || code == QLatin1String("invalid_token")
        || code == QLatin1String("unauthorized") || code == QLatin1String("Unauthorized")
        || code.contains(QLatin1String("expired"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("expired"), Qt::CaseInsensitive);
}

// The bearer client's translation of a failure that is not already an OAuthException.
[[noreturn]] void rethrowTranslated(const std::exception_ptr &failure)
{
    // Rethrowing the stored exception lets the handlers sort it by type. An OAuthException passes
    // unchanged, so its code and details survive; socket, timeout and protocol failures become
    // "network_error" with the kind kept in exception_type; other standard exceptions become a
    // MessageError.
    try {
        std::rethrow_exception(failure);
    } catch (const OAuthException &) {
        throw;
    } catch (const HttpError &e) {
        const QString userMessage = OAuthErrorMapper::networkError(e).userMessage;
        switch (e.kind()) {
        case HttpError::Kind::Socket:
            throw OAuthException(QStringLiteral("network_error"), userMessage,
                QJsonObject {{"exception_type", "SocketException"}, {"message", e.message()}});
        case HttpError::Kind::Timeout:
            throw OAuthException(QStringLiteral("network_error"), userMessage,
                QJsonObject {{"exception_type", "TimeoutException"},
                    {"timeout",
                        e.timeoutSeconds() ? QJsonValue(*e.timeoutSeconds())
                                           : QJsonValue(QJsonValue::Null)}});
        case HttpError::Kind::Protocol:
            throw OAuthException(QStringLiteral("network_error"), userMessage,
                QJsonObject {{"exception_type", "HttpException"}, {"message", e.message()}});
        case HttpError::Kind::Other:
            throw MessageError(QStringLiteral("Network error: ") + errorText(e));
        }
        throw MessageError(QStringLiteral("Network error: ") + errorText(e));
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Network error: ") + errorText(e));
    }
}

QByteArray multipartBody(const QVariantMap &fields, const QString &fileName, const QByteArray &file,
    const QByteArray &boundary)
{
    // A quote or line break in a name would end the quoted header value early or start a new
    // header line, so a file named a"b.png is sent as a%22b.png.
    const auto quoted = [](QString text) {
        text.replace(QLatin1Char('"'), QStringLiteral("%22"));
        text.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
        text.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
        return text.toUtf8();
    };
    QByteArray body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + quoted(it.key()) + "\"\r\n\r\n";
        body += it.value().toString().toUtf8() + "\r\n";
    }
    // Each part opens with two dashes and the boundary; the closing line after the file adds two
    // more dashes, which tells the receiver that no part follows. With no fields, the file is the
    // only part.
    body += "--" + boundary + "\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "Content-Disposition: form-data; name=\"avatar\"; filename=\"" + quoted(fileName)
        + "\"\r\n\r\n";
    body += file + "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

} // namespace

// A null session is accepted: the authenticated calls then fail for want of a token, while
// getOptionalAuth() still sends its anonymous request.
ApiClient::ApiClient(AuthSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_errorMapper(session ? session->tokenStore() : TokenStore())
{ }

QUrl ApiClient::serviceUrl(const QString &path, const ApiQuery &query)
{
    QUrl url(AppEnv::baseUrl() + path);
    if (!query.isEmpty()) {
        QUrlQuery q;
        // Encoding first keeps delimiters inside a value from splitting it: "a&b" goes out as
        // a%26b. It also covers a plus sign, which QUrlQuery leaves alone and many servers read as
        // a space.
        for (const auto &[key, value] : query)
            q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)),
                QString::fromUtf8(QUrl::toPercentEncoding(value)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> ApiClient::sendOnce(HttpRequest request, Transport transport)
{
    net::ensureHttps(request.url());
    if (transport == Transport::Shared)
        co_return co_await net::send(std::move(request), requestTimeout);
    // The avatar upload has no time limit and goes through a client of its own.
    std::unique_ptr<net::HttpClient, void (*)(net::HttpClient *)> client(
        new net::HttpClient(), [](net::HttpClient *c) { c->deleteLater(); });
    // Awaited here rather than handed back, so the coroutine frame keeps the client alive until
    // the answer is in. deleteLater() then frees it from the event loop, not while one of its own
    // signals may still be on the stack.
    co_return co_await net::send(std::move(request), std::nullopt, client.get());
}

// Refreshes if needed, sends, and returns an answer other than 401 as it is. A 401 is read for its
// code and message; these decide between one forced refresh with a repeat, a sign-out, or just an
// error. The repeat's answer is returned whatever its status, so a second 401 starts no further
// refresh.
QCoro::Task<HttpResponse> ApiClient::execute(Builder build, Transport transport)
{
    // Copies: the client may be dropped while the call runs.
    const QPointer<AuthSession> session = m_session;
    const OAuthErrorMapper mapper = m_errorMapper;
    std::exception_ptr failure;
    try {
        if (session)
            co_await session->ensureFreshToken(false);
        // The session the call is made for: a 401 that comes back after a sign-out or another
        // account's sign-in neither refreshes nor signs out that next session, and is not sent
        // again with its token.
        const std::optional<quint64> epoch
            = session ? std::optional(session->sessionEpoch()) : std::nullopt;
        const auto sameSession
            = [&session, epoch] { return session && epoch == session->sessionEpoch(); };
        const HttpResponse response = co_await sendOnce(build(accessTokenOf(session)), transport);
        if (response.statusCode != 401)
            co_return response;

        // Defaults for a body that says less: {} keeps both, and "unauthorized" leads to a
        // refresh.
        QString code = QStringLiteral("unauthorized");
        QString message = QStringLiteral("Authentication failed. Please sign in again.");
        std::optional<QJsonObject> details;
        bool handled = false;
        QString parseError;
        try {
            const QJsonValue decoded = decodeJson(response.body);
            if (decoded.isObject()) {
                const QJsonObject body = decoded.toObject();
                const QJsonValue error = body.value(QStringLiteral("error"));
                // Two shapes of error are read: an object with code, or title when code is absent,
                // and message; or a plain value that is the code itself. {"error":"invalid_grant"}
                // gives the code invalid_grant.
                if (error.isObject()) {
                    const QJsonObject object = error.toObject();
                    const QJsonValue errorCode = object.value(QStringLiteral("code"));
                    const QJsonValue title = object.value(QStringLiteral("title"));
                    if (!errorCode.isUndefined() && !errorCode.isNull())
                        code = jsonTextForm(errorCode);
                    else if (!title.isUndefined() && !title.isNull())
                        code = jsonTextForm(title);
                    const QJsonValue errorMessage = object.value(QStringLiteral("message"));
                    if (!errorMessage.isUndefined() && !errorMessage.isNull())
                        message = jsonTextForm(errorMessage);
                } else if (!error.isUndefined() && !error.isNull()) {
                    code = jsonTextForm(error);
                }
                // Read last, so error_description wins over a message inside error.
                const QJsonValue description = body.value(QStringLiteral("error_description"));
                if (!description.isUndefined() && !description.isNull())
                    message = jsonTextForm(description);
                details = QJsonObject {{"response_data", body}, {"status_code", 401}};
            } else {
                message = jsonTextForm(decoded);
                details
                    = QJsonObject {{"response_body", response.bodyText()}, {"status_code", 401}};
            }

            if (!sameSession()) {
                // Answered for a session that has ended: nothing is done about it.
            } else if (isRefreshableCode(code, message)) {
                bool refreshed = false;
                if (session)
                    refreshed = co_await session->ensureFreshToken(true);
                // Checked again because the refresh suspends: the user may have signed out or
                // switched accounts meanwhile, and then neither the repeat nor the sign-out may
                // touch the new session.
                if (refreshed && sameSession()) {
                    handled = true;
                } else if (!refreshed && sameSession()) {
                    co_await session->signOut();
                }
            } else if (code == QLatin1String("token_revoked")
                || code == QLatin1String("invalid_grant")) {
                if (session)
                    co_await session->signOut();
            }
            if (handled)
                co_return co_await sendOnce(build(accessTokenOf(session)), transport);
        } catch (const std::exception &e) {
            parseError = errorText(e);
        }
        if (!parseError.isNull())
            details = QJsonObject {{"parse_error", parseError}, {"status_code", 401},
                {"response_body", response.bodyText()}};
        const OAuthErrorInfo info = co_await mapper.map(code, message, details);
        throw OAuthException(code, info.userMessage, details);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowTranslated(failure);
}

// Path and query are taken by value because a coroutine can outlive the caller's arguments; the
// builder likewise owns a copy of the URL, as it may run twice.
QCoro::Task<HttpResponse> ApiClient::get(QString path, ApiQuery query)
{
    const QUrl url = serviceUrl(path, query);
    Builder build
        = [url](const QString &token) { return jsonRequest(HttpRequest::Method::Get, url, token); };
    co_return co_await execute(std::move(build), Transport::Shared);
}

QCoro::Task<HttpResponse> ApiClient::post(QString path, QJsonObject body)
{
    const QUrl url = serviceUrl(path);
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    Builder build = [url, json](const QString &token) {
        return jsonRequest(HttpRequest::Method::Post, url, token).setBody(json);
    };
    co_return co_await execute(std::move(build), Transport::Shared);
}

QCoro::Task<HttpResponse> ApiClient::deleteResource(QString path, std::optional<QJsonObject> body)
{
    const QUrl url = serviceUrl(path);
    std::optional<QByteArray> json;
    if (body)
        json = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    Builder build = [url, json](const QString &token) {
        HttpRequest request = jsonRequest(HttpRequest::Method::Delete, url, token);
        // Without a body the request still carries the JSON content type, set by jsonRequest(),
        // but no content.
        if (json)
            request.setBody(*json);
        return request;
    };
    co_return co_await execute(std::move(build), Transport::Shared);
}

QCoro::Task<HttpResponse> ApiClient::putProfile(QJsonObject fields)
{
    const QUrl url = serviceUrl(QStringLiteral("/auth/profile"));
    const QByteArray json = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    Builder build = [url, json](const QString &token) {
        return jsonRequest(HttpRequest::Method::Put, url, token).setBody(json);
    };
    co_return co_await execute(std::move(build), Transport::Shared);
}

QCoro::Task<HttpResponse> ApiClient::uploadAvatar(QVariantMap fields, QString imagePath)
{
    const QUrl url = serviceUrl(QStringLiteral("/auth/profile"));
    // The file is opened inside the builder, so a repeat after a refresh reads it again, and a
    // file that cannot be opened fails the attempt before its request is sent.
    Builder build = [url, fields, imagePath](const QString &token) {
        QFile file(imagePath);
        if (!file.open(QIODevice::ReadOnly))
            throw MessageError(QStringLiteral("Cannot open file: ") + imagePath);
        // A new 64-bit random boundary per attempt makes it very unlikely that the image bytes
        // contain it; the header and the body must carry the same one.
        const QByteArray boundary
            = "navro-boundary-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        HttpRequest request(HttpRequest::Method::Post, url);
        request.setBearerToken(token);
        request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        request.setBody(
            multipartBody(fields, QFileInfo(imagePath).fileName(), file.readAll(), boundary));
        return request;
    };
    co_return co_await execute(std::move(build), Transport::OwnClient);
}

QCoro::Task<HttpResponse> ApiClient::getOptionalAuth(QString path, ApiQuery query)
{
    const QPointer<AuthSession> session = m_session;
    if (session && session->state().token) {
        std::optional<HttpResponse> signedIn;
        // Only a thrown failure leads to the anonymous request; an answer such as 404 or 500 is
        // returned as it is. The first attempt may have refreshed the token or signed the user out
        // before it failed.
        try {
            signedIn = co_await get(path, query);
        } catch (const std::exception &) { }
        if (signedIn)
            co_return *signedIn;
    }
    // Placed after the handler because C++ allows no co_await in a catch block.
    HttpRequest request = HttpRequest::get(serviceUrl(path, query));
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    co_return co_await net::send(std::move(request), requestTimeout);
}

QJsonObject ApiClient::readProfile(const HttpResponse &response)
{
    if (response.statusCode != 200)
        throw MessageError(QStringLiteral("HTTP ") + QString::number(response.statusCode)
            + QStringLiteral(": ") + response.reasonPhrase);
    const QJsonValue body = decodeJson(response.body);
    const QJsonObject object = body.toObject();
    // Only the JSON value true counts: 1 or the text "true" ends in the error below.
    if (body.isObject() && object.value(QStringLiteral("success")) == QJsonValue(true)) {
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (!data.isObject())
            throw FormatError(QStringLiteral("profile data is not an object"));
        return data.toObject();
    }
    throw MessageError(QStringLiteral("Failed to get user profile: ")
        + (body.isObject() ? jsonTextForm(object.value(QStringLiteral("error")))
                           : QStringLiteral("Invalid response format")));
}

// The token comes from the caller, so one that no session holds yet can be tried, and a 401
// neither refreshes nor signs anyone out.
QCoro::Task<QJsonObject> ApiClient::fetchProfile(OAuthToken token)
{
    std::exception_ptr failure;
    try {
        net::HttpHeaders headers;
        headers.append({QByteArray("Authorization"), "Bearer " + token.accessToken.toUtf8()});
        headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        const QUrl url = serviceUrl(QStringLiteral("/auth/profile"));
        const HttpResponse response = co_await net::getHttpsOnly(url, headers, requestTimeout);
        co_return readProfile(response);
    } catch (...) {
        failure = std::current_exception();
    }
    throw MessageError(QStringLiteral("Failed to get user profile: ") + errorText(failure));
}

} // namespace navro
