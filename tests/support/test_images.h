#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace navro::test {

// A plain picture of the given size as PNG file bytes, for tests that serve or store pictures.
inline QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace navro::test
