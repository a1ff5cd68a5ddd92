#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace navro {

// What a player is created with (see buildPlayerConfiguration).
struct PlayerConfiguration
{
    QString title;
    QString logLevel;
    qint64 bufferSize = 0;
    // The protocols the demuxer may open for a network stream.
    QStringList protocolWhitelist;
    // Options libmpv gets before it starts: the video output of the render API, and no
    // configuration files, scripts or external URL resolver.
    QList<QPair<QByteArray, QByteArray>> engineOptions;
};

// The application's player configuration: title "Navro Player", log level error, a 192 MiB
// buffer and the network protocols http, https, tcp, tls and crypto (never file or data).
PlayerConfiguration buildPlayerConfiguration();

// The eleven engine properties that tune the player for network streams, in the order they are
// applied.
QList<QPair<QString, QString>> streamingPropertyMap(
    const PlayerConfiguration &configuration = buildPlayerConfiguration());

// Whether this build rewrites https addresses of the outside video hosts to http (off unless the
// build sets NAVRO_STREAM_HTTP_DOWNGRADE).
bool streamHttpDowngradeEnabled();

// The address of a direct video stream as it is opened. With the downgrade on, an https address
// of one of the six outside video hosts (or a subdomain) becomes http; otherwise, and for every
// other address, it is returned unchanged.
QString rewriteStreamUrl(const QString &address, bool downgrade = streamHttpDowngradeEnabled());

// The six outside video-file hosts.
QStringList outsideVideoHosts();

} // namespace navro
