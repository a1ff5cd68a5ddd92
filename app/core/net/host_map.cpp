/*
 * Swaps the origin of URLs whose host is in a shared table, lower-casing hosts on insertion and
 * lookup alike.
 */
#include "app/core/net/host_map.h"

namespace navro::net {

HostMap &HostMap::instance()
{
    static HostMap map;
    return map;
}

void HostMap::map(const QString &host, const QUrl &target)
{
    m_targets.insert(host.toLower(), target);
}

void HostMap::clear()
{
    m_targets.clear();
}

QUrl HostMap::apply(const QUrl &url) const
{
    const auto it = m_targets.constFind(url.host().toLower());
    if (it == m_targets.constEnd())
        return url;
    const QUrl &target = it.value();
    QUrl mapped = url;
    mapped.setScheme(target.scheme());
    mapped.setHost(target.host());
    // A target without a port gives -1, which clears the original one.
    mapped.setPort(target.port());
    QString prefix = target.path(QUrl::FullyEncoded);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.isEmpty()) {
        const QString path = url.path(QUrl::FullyEncoded);
        // Both parts are still percent-encoded, and tolerant parsing keeps "%2F" from being
        // encoded again. "/discord/" and "/token" join as "/discord/token".
        mapped.setPath(
            prefix + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path),
            QUrl::TolerantMode);
    }
    return mapped;
}

} // namespace navro::net
