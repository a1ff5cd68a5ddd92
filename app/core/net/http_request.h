#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

namespace navro::net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
// Form fields in the order they are encoded.
using FormFields = QList<QPair<QString, QString>>;

// The one request builder of the application: method, URL, headers and body of one exchange.
// It is sent with navro::net::send (http_exchange.h), which applies the deadline.
class HttpRequest
{
public:
    enum class Method { Get, Post, Put, Delete, Head };

    HttpRequest(Method method, const QUrl &url);
    static HttpRequest get(const QUrl &url) { return {Method::Get, url}; }
    static HttpRequest post(const QUrl &url) { return {Method::Post, url}; }
    static HttpRequest put(const QUrl &url) { return {Method::Put, url}; }
    static HttpRequest deleteResource(const QUrl &url) { return {Method::Delete, url}; }
    static HttpRequest head(const QUrl &url) { return {Method::Head, url}; }

    // Adds a header, replacing an earlier one of the same name.
    HttpRequest &setHeader(const QByteArray &name, const QByteArray &value);
    HttpRequest &setHeaders(const HttpHeaders &headers);
    HttpRequest &setBearerToken(const QString &accessToken);
    HttpRequest &setBody(const QByteArray &body);
    HttpRequest &setTextBody(const QString &text) { return setBody(text.toUtf8()); }
    // The JSON text of the object; sets Content-Type to application/json unless already set.
    HttpRequest &setJsonBody(const QJsonObject &object);
    // The form-encoded fields; sets Content-Type to application/x-www-form-urlencoded unless set.
    HttpRequest &setFormBody(const FormFields &fields);
    // Declares that the body carries a credential (a token, an authorization code, a client
    // secret). Such a request, like one with an Authorization header, is only ever sent over
    // https: the client refuses it before sending when the URL, or where the host map sends it,
    // is not https.
    HttpRequest &setCarriesCredential(bool carries = true);

    Method method() const { return m_method; }
    QUrl url() const { return m_url; }
    const HttpHeaders &headers() const { return m_headers; }
    QByteArray header(const QByteArray &name) const;
    bool hasBody() const { return m_hasBody; }
    QByteArray body() const { return m_body; }
    // True for an Authorization header or a body declared with setCarriesCredential.
    bool carriesCredential() const;

    QNetworkRequest toNetworkRequest() const;

    // application/x-www-form-urlencoded text of the fields (spaces as "+").
    static QByteArray encodeForm(const FormFields &fields);

private:
    Method m_method;
    QUrl m_url;
    HttpHeaders m_headers;
    QByteArray m_body;
    bool m_hasBody = false;
    bool m_credentialBody = false;
};

// Set by toNetworkRequest on a request whose body carries a credential.
inline constexpr QNetworkRequest::Attribute credentialBodyAttribute
    = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

} // namespace navro::net
