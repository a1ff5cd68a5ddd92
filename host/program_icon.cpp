#include "host/program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace navro::host {

QIcon programIcon()
{
    QIcon icon;
    // The sizes rendered at build time; the window system takes every one when the window is made.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Read as PNG by name. A reader left to detect the format first asks every installed
        // image plug-in whether it reads PNG, which loads all of them and their libraries (about
        // twenty) before the first frame.
        QImageReader reader(QStringLiteral(":/host/icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // Kept as read (not premultiplied): the window system takes the pictures in this format,
        // so they go to it without a conversion each, and unchanged.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

} // namespace navro::host
