/*
 * Builds the candidate names for one instance number by text work alone. Nothing here looks for
 * the socket, so the caller has to try the names in order.
 */
#include "app/presence/ipc_endpoints.h"

#include <QtGlobal>

namespace navro::presence {

QStringList ipcEndpointsUnder(const QString &base, int index)
{
    const QString name = QStringLiteral("discord-ipc-") + QString::number(index);
    QString root = base;
    // The size test keeps a base of "/" from being chopped to nothing; "/run//" becomes "/run".
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return {
        root + u'/' + name,
        root + QStringLiteral("/app/com.discordapp.Discord/") + name,
        root + QStringLiteral("/snap.discord/") + name,
        root + QStringLiteral("/.flatpak/com.discordapp.Discord/xdg-run/") + name,
    };
}

QStringList systemIpcEndpoints(int index)
{
#ifdef Q_OS_WIN
    // QLocalSocket opens \\.\pipe\ + the name.
    return {QStringLiteral("discord-ipc-") + QString::number(index)};
#else
    // The first variable that is not empty decides alone: later ones are not consulted, even when
    // its folder holds no socket.
    for (const char *variable : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return ipcEndpointsUnder(value, index);
    }
    return ipcEndpointsUnder(QStringLiteral("/tmp"), index);
#endif
}

} // namespace navro::presence
