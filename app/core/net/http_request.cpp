/*
 * Collects the parts of one HTTP request and turns them into a QNetworkRequest. Setters return the
 * object so that calls can be chained, and the body setters end in setBody, which replaces an
 * earlier body. toNetworkRequest carries over the URL, headers and credential mark; startRequest
 * reads the method and body separately.
 */
#include "app/core/net/http_request.h"

#include <QJsonDocument>

namespace navro::net {

HttpRequest::HttpRequest(Method method, const QUrl &url)
    : m_method(method)
    , m_url(url)
{ }

HttpRequest &HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Replaces the value in place and keeps the first spelling of the name: setting "content-type"
    // after "Content-Type" changes just the value.
    for (auto &pair : m_headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return *this;
        }
    }
    m_headers.append({name, value});
    return *this;
}

HttpRequest &HttpRequest::setHeaders(const HttpHeaders &headers)
{
    for (const auto &[name, value] : headers)
        setHeader(name, value);
    return *this;
}

HttpRequest &HttpRequest::setBearerToken(const QString &accessToken)
{
    return setHeader("Authorization", "Bearer " + accessToken.toUtf8());
}

HttpRequest &HttpRequest::setBody(const QByteArray &body)
{
    m_body = body;
    // Kept apart from the bytes, so an empty body still counts as a body.
    m_hasBody = true;
    return *this;
}

HttpRequest &HttpRequest::setJsonBody(const QJsonObject &object)
{
    // A Content-Type set earlier wins, unless its value is empty; one set later replaces this
    // default.
    if (header("Content-Type").isEmpty())
        setHeader("Content-Type", "application/json");
    return setBody(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpRequest &HttpRequest::setFormBody(const FormFields &fields)
{
    if (header("Content-Type").isEmpty())
        setHeader("Content-Type", "application/x-www-form-urlencoded");
    return setBody(encodeForm(fields));
}

HttpRequest &HttpRequest::setCarriesCredential(bool carries)
{
    m_credentialBody = carries;
    return *this;
}

bool HttpRequest::carriesCredential() const
{
    return m_credentialBody || !header("Authorization").isEmpty();
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QNetworkRequest HttpRequest::toNetworkRequest() const
{
    QNetworkRequest request(m_url);
    for (const auto &[name, value] : m_headers)
        request.setRawHeader(name, value);
    // An attribute stays inside the process and is not sent to the server;
    // HttpClient::createRequest reads it.
    if (m_credentialBody)
        request.setAttribute(credentialBodyAttribute, true);
    return request;
}

QByteArray HttpRequest::encodeForm(const FormFields &fields)
{
    // Spaces are exempt from percent-encoding and then become "+", while a literal plus is already
    // "%2B": "a b+c" gives "a+b%2Bc".
    const auto encode = [](const QString &text) {
        QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral(" "));
        encoded.replace(' ', '+');
        return encoded;
    };
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += encode(name) + '=' + encode(value);
    }
    return out;
}

} // namespace navro::net
