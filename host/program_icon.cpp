#include "host/program_icon.h"

#include "host/host_window.h"

#include <QApplication>
#include <QPixmap>
#include <QResource>
#include <QTimer>

namespace navro::host {

QIcon programIcon(int largest)
{
    QIcon icon;
    // The sizes rendered at build time; the window system takes every one the icon has.
    // Each is stored as the pixels it takes (QImage::Format_ARGB32 words, not compressed), so no
    // picture is decoded or converted on the way to it: decoding image files here would also
    // load Qt's image plug-ins.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        if (size > largest)
            break;
        const QResource pixels(QStringLiteral(":/host/icon/%1.argb32").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression
            || pixels.size() != qint64(size) * size * 4)
            continue;
        // Over the program's own read-only data: whatever would change the picture copies it first.
        const QImage image(pixels.data(), size, size, size * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

void completeProgramIconAfterFirstFrame(HostWindow &window)
{
    QObject::connect(
        &window, &HostWindow::firstFramePresented, &window,
        [&window] {
            // After the work that waits for the first frame (the frame's notice goes ahead of it).
            QTimer::singleShot(0, &window, [] { QApplication::setWindowIcon(programIcon()); });
        },
        Qt::SingleShotConnection);
}

} // namespace navro::host
