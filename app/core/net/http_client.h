#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace navro::net {

// The network access manager of the application. Every request it creates:
// - goes to the origin HostMap maps its host onto (development, demo and test builds);
// - speaks HTTP/1.1 (error texts carry the reason phrase, which HTTP/2 does not have);
// - closes pooled connections after 30 s of idleness and fails when no connection opens in 30 s;
// - never carries a credential (an `Authorization` header, or a body HttpRequest declares as
//   carrying one) to a URL that is not https, before or after the host map: such a request is
//   refused before anything is sent, with a protocol failure;
// - validates every certificate (no exception for any host); non-production builds also trust
//   the local development CA.
class HttpClient : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);

    static constexpr int connectTimeoutMs = 30000;
    static constexpr int idleConnectionSeconds = 30;

protected:
    QNetworkReply *createRequest(
        Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    QList<QSslCertificate> m_extraCaCertificates;
};

// Set on a reply that was aborted because no connection opened in time.
inline constexpr const char *connectTimedOutProperty = "navroConnectTimedOut";

// The one shared client of the process, created on first use and never closed.
QNetworkAccessManager &sharedHttpClient();

// The text of the refusal of a URL that is not https.
QString httpsRefusalText(const QUrl &url);

} // namespace navro::net
