/*
 * Supplies the fixed settings a player is created with, the properties that tune it for network
 * streams, and the address a stream is opened under. buildPlayerConfiguration() gives the options
 * set before the engine starts; streamingPropertyMap() takes its protocol list from that
 * configuration. rewriteStreamUrl() works on its own and depends on the build switch and the host
 * list.
 */
#include "app/playback/player_configuration.h"

#include <QUrl>

namespace navro {

PlayerConfiguration buildPlayerConfiguration()
{
    PlayerConfiguration c;
    c.title = QStringLiteral("Navro Player");
    c.logLevel = QStringLiteral("error");
    // 192 x 1'048'576 bytes. streamingPropertyMap() repeats the number as text for the same
    // property, so a change here has to be made there as well.
    c.bufferSize = 201'326'592;
    c.protocolWhitelist = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("tcp"),
        QStringLiteral("tls"), QStringLiteral("crypto")};
    c.engineOptions = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        // Nor the built-in scripts (statistics overlay, console, conditional profiles): they
        // need keys or configuration files the player never passes, and each starts a script
        // thread that competes with the opening of the stream.
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"terminal", "no"},
        {"vo", "libmpv"},
        {"title", c.title.toUtf8()},
        {"force-media-title", c.title.toUtf8()},
        {"msg-level", "all=error"},
        {"demuxer-max-bytes", QByteArray::number(c.bufferSize)},
        // The application draws the subtitle text itself.
        {"sub-visibility", "no"},
        {"tls-verify", "yes"},
        {"keep-open", "yes"},
        {"idle", "yes"},
    };
    return c;
}

QList<QPair<QString, QString>> streamingPropertyMap(const PlayerConfiguration &configuration)
{
    // Joined as http,https,tcp,tls,crypto. The value goes between square brackets in
    // demuxer-lavf-o, because that option list is itself separated by commas and would otherwise
    // be cut after the first protocol.
    const QString protocols = configuration.protocolWhitelist.join(QLatin1Char(','));
    return {
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("201326592")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("67108864")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("20")},
        {QStringLiteral("cache-secs"), QStringLiteral("60")},
        {QStringLiteral("cache-pause"), QStringLiteral("yes")},
        {QStringLiteral("cache-pause-wait"), QStringLiteral("1")},
        {QStringLiteral("network-timeout"), QStringLiteral("60")},
        {QStringLiteral("demuxer-lavf-o"),
            QStringLiteral("seg_max_retry=10,strict=experimental,protocol_whitelist=[") + protocols
                + QStringLiteral("],reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,"
                                 "reconnect_delay_max=5,reconnect_on_http_error=5xx")},
        {QStringLiteral("stream-lavf-o"),
            QStringLiteral("reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,"
                           "reconnect_delay_max=5")},
    };
}

bool streamHttpDowngradeEnabled()
{
#ifdef NAVRO_STREAM_HTTP_DOWNGRADE
    return true;
#else
    return false;
#endif
}

QStringList outsideVideoHosts()
{
    return {QStringLiteral("vidfiles.example"), QStringLiteral("cdn-videohost.example"),
        QStringLiteral("streamvault.example"), QStringLiteral("mediabox.example"),
        QStringLiteral("filecloud-video.example"), QStringLiteral("reelstore.example")};
}

QString rewriteStreamUrl(const QString &address, bool downgrade)
{
    if (!downgrade)
        return address;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return address;
    const QString host = url.host().toLower();
    bool matches = false;
    for (const QString &outside : outsideVideoHosts()) {
        // The added dot limits the suffix match to real subdomains: for a listed host h, a.h
        // matches and ah does not.
        if (host == outside || host.endsWith(QLatin1Char('.') + outside))
            matches = true;
    }
    // Only the eight characters of the prefix are replaced; the text after them is kept as it
    // came, so the encoding of path and query does not change.
    if (matches && address.startsWith(QLatin1String("https://")))
        return QStringLiteral("http://") + address.mid(8);
    return address;
}

} // namespace navro
