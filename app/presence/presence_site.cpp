/*
 * Derives the web site, service domain and image hosts from the two configured service URLs, and
 * adds Discord's avatar origin and the poster-image host, which do not depend on them.
 */
#include "app/presence/presence_site.h"

#include "app/core/config/app_env.h"

#include <QUrl>

namespace navro::presence {

PresenceSite PresenceSite::fromConfiguration()
{
    PresenceSite site;
    QString domain;
    QString uploadHost;
    try {
        domain = QUrl(AppEnv::baseUrl()).host().toLower();
        uploadHost = QUrl(AppEnv::serverRootUrl()).host().toLower();
    } catch (...) {
        // An unconfigured build: no links to the service.
    }
    if (domain.startsWith(QLatin1String("api.")))
        domain = domain.mid(4);
    site.webSite = domain.isEmpty() ? QString() : QStringLiteral("https://") + domain;
    if (!domain.isEmpty())
        site.serviceDomains.append(domain);
    site.discordAvatarOrigin = QStringLiteral("https://cdn.discordapp.com");
    if (!uploadHost.isEmpty())
        site.imageHosts.append(uploadHost);
    // Skipped when the upload host is the domain itself, so that host is not listed twice; an
    // empty host is never added.
    if (!domain.isEmpty() && domain != uploadHost)
        site.imageHosts.append(domain);
    site.imageHosts.append(QStringLiteral("image.tmdb.org"));
    return site;
}

} // namespace navro::presence
