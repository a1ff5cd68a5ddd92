#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>

namespace navro::host {

// The shared libraries the process has mapped (Linux: from /proc/self/maps; elsewhere -1).
inline int mappedLibraries()
{
#ifdef Q_OS_LINUX
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) >= 0)
            files.insert(line.mid(slash));
    }
    return int(files.size());
#else
    return -1;
#endif
}

} // namespace navro::host
