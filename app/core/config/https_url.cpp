#include "app/core/config/https_url.h"

#include <QUrl>
#include <stdexcept>

namespace navro {

bool isHttpsUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https");
}

void requireHttps(const QString &url)
{
    if (!isHttpsUrl(url))
        throw std::invalid_argument(
            QString(QStringLiteral("OAuth endpoints must use HTTPS: ") + url).toStdString());
}

} // namespace navro
