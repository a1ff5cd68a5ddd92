/*
 * Carries an authorize URL through its redirect as a browser would. completeAuthorize requests the
 * URL with the extra query items, records status and Location, then sends the redirect's path and
 * query to the local listener through browse().
 */
#include "tests/support/provider_browser.h"

#include "app/core/net/http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <memory>

namespace navro::test {

QCoro::Task<ProviderRoundTrip> completeAuthorize(QUrl launched, QUrlQuery extra)
{
    ProviderRoundTrip trip;
    QUrlQuery query(launched);
    const QList<QPair<QString, QString>> items = extra.queryItems(QUrl::FullyEncoded);
    for (const QPair<QString, QString> &item : items)
        query.addQueryItem(item.first, item.second);
    launched.setQuery(query);

    QNetworkRequest request(launched);
    // Following the redirect automatically would hide the status and Location read below.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(co_await net::sharedHttpClient().get(request));
    trip.authorizeStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    trip.redirect = QUrl::fromEncoded(reply->rawHeader(QByteArrayLiteral("Location")));
    // port() is -1 when the URL names none; the trip then ends with loopbackAnswer at its
    // defaults.
    if (!trip.redirect.isValid() || trip.redirect.port() <= 0)
        co_return trip;

    // The redirect names "localhost"; the browser reaches the listener on the IPv4 loopback.
    QByteArray target = trip.redirect.path(QUrl::FullyEncoded).toLatin1();
    if (!target.startsWith('/'))
        target.prepend('/');
    if (trip.redirect.hasQuery()) {
        target.append('?');
        target.append(trip.redirect.query(QUrl::FullyEncoded).toLatin1());
    }
    // (The request list is built apart: GCC 12 cannot keep a braced list alive across co_await.)
    const QList<QByteArray> pieces {getRequest(target)};
    trip.loopbackAnswer = co_await browse(
        QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(trip.redirect.port()), pieces);
    co_return trip;
}

} // namespace navro::test
