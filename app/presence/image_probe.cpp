/*
 * Asks about an address with one HEAD request and turns every outcome into true or false, so a
 * failed request reaches the caller as false and not as an exception.
 */
#include "app/presence/image_probe.h"

#include "app/core/net/http_exchange.h"

#include <QUrl>
#include <chrono>

namespace navro::presence {

QCoro::Task<bool> probeImageUrl(QString address)
{
    try {
        const net::HttpResponse response = co_await net::send(
            net::HttpRequest::head(QUrl(address)), std::chrono::milliseconds(8000));
        if (response.statusCode < 200 || response.statusCode > 299)
            co_return false;
        const QByteArray type = response.header("content-type");
        // "image/png" passes and "text/html" does not.
        co_return type.isEmpty() || type.startsWith("image/");
    } catch (...) {
        co_return false;
    }
}

} // namespace navro::presence
