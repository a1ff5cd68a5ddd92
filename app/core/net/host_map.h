#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

namespace navro::net {

// Maps service hosts onto other origins before a request is sent. Production builds map nothing;
// development, demo and test builds point the service and provider hosts at the local stand-in
// service. A mapping target is an origin with an optional path prefix, for example
// "https://127.0.0.1:8443/discord".
class HostMap
{
public:
    static HostMap &instance();

    void map(const QString &host, const QUrl &target);
    void clear();
    bool isEmpty() const { return m_targets.isEmpty(); }

    // The URL to send a request for `url` to: unchanged unless its host is mapped.
    QUrl apply(const QUrl &url) const;

private:
    QHash<QString, QUrl> m_targets;
};

} // namespace navro::net
