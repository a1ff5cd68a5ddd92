#pragma once

#include <QStringList>
#include <functional>

namespace navro::presence {

// The local server names that may hold instance `index` (0 to 9) of the Discord desktop client's
// IPC endpoint, in the order they are tried.
using IpcEndpoints = std::function<QStringList(int index)>;

// Where the Discord desktop client listens on this system: on Windows the named pipe
// "discord-ipc-N"; elsewhere the socket "discord-ipc-N" in the first of $XDG_RUNTIME_DIR,
// $TMPDIR, $TMP, $TEMP that is set (else /tmp), and in the folders that sandboxed clients use
// under it.
QStringList systemIpcEndpoints(int index);

// The same for a given base folder (Linux layout).
QStringList ipcEndpointsUnder(const QString &base, int index);

} // namespace navro::presence
