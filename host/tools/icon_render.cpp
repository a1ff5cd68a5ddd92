// Build tool: renders the program icon from its SVG into the PNG sizes of the icon theme and into
// a Windows icon file (PNG-compressed entries, which Windows reads from Vista on).
//
//   navro_icon_render <icon.svg> <output folder>
//
// Writes <size>.png for every size, navro_app.ico holding all of them, and <size>.argb32 for every
// size: the picture's pixels as QImage::Format_ARGB32 words of this machine (no header, rows of
// size * 4 bytes), which the program reads into its window icon without decoding.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <utility>

namespace {

constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void put16(QByteArray &out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 2);
}

void put32(QByteArray &out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 4);
}

// ICONDIR, then one ICONDIRENTRY per image, then the images.
QByteArray icoFile(const QList<QByteArray> &images, const QList<int> &imageSizes)
{
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = imageSizes.at(i);
        out.append(char(size >= 256 ? 0 : size)); // width, 0 meaning 256
        out.append(char(size >= 256 ? 0 : size)); // height
        out.append(char(0)); // no palette
        out.append(char(0)); // reserved
        put16(out, 1); // colour planes
        put16(out, 32); // bits per pixel
        put32(out, quint32(images.at(i).size()));
        put32(out, offset);
        offset += quint32(images.at(i).size());
    }
    for (const QByteArray &image : images)
        out += image;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: navro_icon_render <icon.svg> <output folder>\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "navro_icon_render: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "navro_icon_render: cannot create %s\n", argv[2]);
        return 1;
    }
    QList<QByteArray> images;
    QList<int> imageSizes;
    for (int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QByteArray bytes = png(image);
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        const QByteArray raw(
            reinterpret_cast<const char *>(pixels.constBits()), qsizetype(size) * size * 4);
        for (const auto &[suffix, content] : {std::pair {QStringLiteral(".png"), bytes},
                 std::pair {QStringLiteral(".argb32"), raw}}) {
            QFile file(out.filePath(QString::number(size) + suffix));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
                std::fprintf(
                    stderr, "navro_icon_render: cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
        images.append(bytes);
        imageSizes.append(size);
    }
    QFile ico(out.filePath(QStringLiteral("navro_app.ico")));
    const QByteArray icoBytes = icoFile(images, imageSizes);
    if (!ico.open(QIODevice::WriteOnly) || ico.write(icoBytes) != icoBytes.size()) {
        std::fprintf(stderr, "navro_icon_render: cannot write %s\n", qPrintable(ico.fileName()));
        return 1;
    }
    return 0;
}
