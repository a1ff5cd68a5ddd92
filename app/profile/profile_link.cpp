/*
 * Builds a profile's share link from a site, an encoded username and the id, and works out the
 * site from the settings, with a fixed fallback.
 */
#include "app/profile/profile_link.h"

#include "app/core/config/app_env.h"

#include <QUrl>

namespace navro::profile {

QString ProfileLink::buildProfileLink(qint64 userId, const QString &username, const QString &base)
{
    QString root = base;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // Letters, digits and "-._~" stay as they are by default; the second argument adds the rest.
    // "a/b" becomes "a%2Fb", so a username cannot add a path segment.
    const QByteArray encoded = QUrl::toPercentEncoding(username, "!~*'()");
    return root + QStringLiteral("/u/") + QString::fromLatin1(encoded) + QStringLiteral("?id=")
        + QString::number(userId);
}

QString ProfileLink::buildProfileLink(qint64 userId, const QString &username)
{
    return buildProfileLink(userId, username, shareSite());
}

QString ProfileLink::shareSite()
{
    try {
        const QString configured = AppEnv::optional(QStringLiteral("SHARE_SITE_URL"));
        if (!configured.isEmpty())
            return configured;
        // An empty host falls through to the fixed site.
        QString domain = QUrl(AppEnv::baseUrl()).host().toLower();
        if (domain.startsWith(QLatin1String("api.")))
            domain = domain.mid(4);
        if (!domain.isEmpty())
            return QStringLiteral("https://") + domain + QLatin1Char('/');
    } catch (...) {
        // An unconfigured build: links without a site.
    }
    return QStringLiteral("https://navro.app/");
}

} // namespace navro::profile
