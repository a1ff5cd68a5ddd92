#pragma once

#include "app/core/auth/oauth_error_mapper.h"
#include "app/core/auth/oauth_token.h"
#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;

// Query parameters in the order they are sent.
using ApiQuery = QList<QPair<QString, QString>>;

// The authenticated client of the service API: each call checks the token's freshness first,
// carries the session's access token, and on a 401 that says the token expired makes one forced
// refresh and one repeat (or signs out). Failures leave as OAuthException (token and transport
// failures, with user messages) or MessageError "Network error: ...". Answers of any other
// status are returned; callers check them (checkResponse, decodeJsonBody).
//
// Cheap to create; screens and services may make short-lived ones over the session.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds requestTimeout {45};

    explicit ApiClient(AuthSession *session, QObject *parent = nullptr);

    // GET of AppEnv::baseUrl() + path; a non-empty query replaces the URL's query.
    QCoro::Task<net::HttpResponse> get(QString path, ApiQuery query = {});
    // POST of the JSON text of the body.
    QCoro::Task<net::HttpResponse> post(QString path, QJsonObject body);
    // DELETE, with the JSON text of the body only when one is given.
    QCoro::Task<net::HttpResponse> deleteResource(
        QString path, std::optional<QJsonObject> body = std::nullopt);
    // PUT of /auth/profile with the JSON text of the fields.
    QCoro::Task<net::HttpResponse> putProfile(QJsonObject fields);
    // Multipart POST of /auth/profile: a text part per field and the image file as "avatar". No
    // time limit; sent on a client of its own.
    QCoro::Task<net::HttpResponse> uploadAvatar(QVariantMap fields, QString imagePath);
    // get() while signed in; otherwise, or when that fails in any way, an anonymous GET.
    QCoro::Task<net::HttpResponse> getOptionalAuth(QString path, ApiQuery query = {});

    // The profile object of GET /auth/profile with the given token (no freshness check, no 401
    // handling). Failures: MessageError "Failed to get user profile: ...".
    static QCoro::Task<QJsonObject> fetchProfile(OAuthToken token);

    // The profile object of an answer of GET /auth/profile (status 200, the envelope's data).
    // MessageError or FormatError otherwise.
    static QJsonObject readProfile(const net::HttpResponse &response);

    // AppEnv::baseUrl() + path, with the query replacing the URL's own when not empty.
    static QUrl serviceUrl(const QString &path, const ApiQuery &query = {});

signals:
    // Never emitted; the client is provided like the state holders.
    void changed();

private:
    // Builds the request for an access token.
    using Builder = std::function<net::HttpRequest(const QString &accessToken)>;
    enum class Transport { Shared, OwnClient };

    QCoro::Task<net::HttpResponse> execute(Builder build, Transport transport);
    static QCoro::Task<net::HttpResponse> sendOnce(net::HttpRequest request, Transport transport);

    QPointer<AuthSession> m_session;
    OAuthErrorMapper m_errorMapper;
};

} // namespace navro
