#include "host/program_icon.h"

namespace navro::host {

QIcon programIcon()
{
    QIcon icon;
    // The sizes rendered at build time; each picture is decoded only when a size is asked for.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/host/icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace navro::host
