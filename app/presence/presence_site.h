#pragma once

#include <QString>
#include <QStringList>

namespace navro::presence {

// The addresses rich presence links to and trusts.
struct PresenceSite
{
    // The web site (an https origin without a trailing slash): buttons and the default presence.
    QString webSite;
    // Hosts whose avatar addresses are upgraded from http to https (matched as suffixes).
    QStringList serviceDomains;
    // Discord's avatar image host (an https origin).
    QString discordAvatarOrigin;
    // The only hosts whose images are probed: the service's own upload host and the poster-image
    // service.
    QStringList imageHosts;

    // Derived from the build's configuration: the service's domain is the host of BASE_URL
    // without a leading "api.", and the web site is https on that domain.
    static PresenceSite fromConfiguration();
};

} // namespace navro::presence
