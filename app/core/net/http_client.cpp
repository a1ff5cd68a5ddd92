/*
 * Turns outgoing requests into Qt replies under the application's transport rules. createRequest
 * maps the URL through HostMap, then checks requests that carry a credential, and only then
 * adjusts the connection settings and hands the copy to Qt. A refused request gets a RefusedReply,
 * so callers handle it like any other reply. Replies that Qt starts also get a connect timer,
 * whose mark takeResponse later reads to choose the error.
 */
#include "app/core/net/http_client.h"

#include "app/core/net/host_map.h"
#include "app/core/net/http_request.h"
#include "app/core/net/refused_reply.h"
#include "app/core/net/time_scale.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace navro::net {

namespace {

// Qt has no connection time-out of its own: abort when the request has not been sent (no
// connection opened) within the limit. The exchange classifier reads the property to report a
// connection failure rather than a cancellation.
void applyConnectTimeout(QNetworkReply *reply)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        // The mark comes first: abort() emits finished at once, and a listener may read the
        // property right then.
        reply->setProperty(connectTimedOutProperty, true);
        reply->abort();
    });
    // Each of these signals shows that the connect phase is over; left running, the timer would
    // abort an answer that is merely slow.
    QObject::connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(scaled(std::chrono::milliseconds(HttpClient::connectTimeoutMs)));
}

} // namespace

QString httpsRefusalText(const QUrl &url)
{
    return QStringLiteral("SSL certificate validation failed for ") + url.toString();
}

HttpClient::HttpClient(QObject *parent)
    : QNetworkAccessManager(parent)
{
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
#ifdef NAVRO_DEV_CA_FILE
    m_extraCaCertificates = QSslCertificate::fromPath(QStringLiteral(NAVRO_DEV_CA_FILE));
#endif
}

QNetworkReply *HttpClient::createRequest(
    Operation op, const QNetworkRequest &original, QIODevice *outgoingData)
{
    QNetworkRequest request(original);
    const QUrl requested = original.url();
    const QUrl target = HostMap::instance().apply(requested);
    request.setUrl(target);

    if (request.hasRawHeader("Authorization")
        || request.attribute(credentialBodyAttribute).toBool()) {
        // Both URLs count: an https URL that the host map sends to http is refused just like one
        // that was http from the start.
        const bool secure = requested.scheme() == QLatin1String("https")
            && target.scheme() == QLatin1String("https");
        if (!secure)
            return new RefusedReply(
                op, request, QNetworkReply::ProtocolFailure, httpsRefusalText(requested), this);
        // A credential never follows a redirect to another origin.
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }

    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(
        QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, idleConnectionSeconds);
    if (!m_extraCaCertificates.isEmpty() && target.scheme() == QLatin1String("https")) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.addCaCertificates(m_extraCaCertificates);
        request.setSslConfiguration(ssl);
    }

    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    applyConnectTimeout(reply);
    return reply;
}

QNetworkAccessManager &sharedHttpClient()
{
    // The manager belongs to the thread of the first call and must be used from there. Held by a
    // pointer that is not deleted, it is not torn down with the static objects at exit.
    static HttpClient *client = new HttpClient();
    return *client;
}

} // namespace navro::net
