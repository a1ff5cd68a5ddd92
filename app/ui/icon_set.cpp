/*
 * Turns an icon name into a one-colour picture: the name is resolved to an SVG resource, rendered
 * at device size, tinted through its alpha and kept in a cache. pixmap() is the common path:
 * icon() calls it for two pixel ratios, and paint() works out a size and ratio from its box and
 * painter, then draws the result. The picture cache and the parsed renderers are unlocked statics
 * shared by every caller, so calls belong on the GUI thread.
 */
#include "app/ui/icon_set.h"

#include "app/ui/style.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <memory>

namespace navro::ui {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "navro.ui.icons")

constexpr auto kRoot = ":/icons/material/";
// A number of pictures, not bytes: each is inserted at QCache's default cost of 1, and the least
// recently used go first.
constexpr int kCachedPictures = 512;

QCache<QString, QPixmap> &pictureCache()
{
    static QCache<QString, QPixmap> cache(kCachedPictures);
    return cache;
}

QSvgRenderer *rendererFor(const QString &path)
{
    // Each SVG is parsed once and kept until exit. One renderer serves all sizes and colours,
    // since the tint is applied after rendering.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(path);
    if (it == renderers.end())
        it = renderers.insert(path, std::make_shared<QSvgRenderer>(path));
    return it->get();
}

// A red box with a cross: what an unknown name draws.
void paintMissing(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax<qreal>(1.0, box.width() / 12.0);
    // Inset by half the pen, so the frame's outer edge meets the box instead of being cut off.
    const QRectF inner = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(style::missingIconMark, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
    painter.restore();
}

QPixmap render(const QString &name, int size, const QColor &colour, qreal dpr)
{
    // 24 at ratio 1.25 gives 30 device pixels. The minimum of 1 avoids a null image, which cannot
    // be painted on.
    const int side = qMax(1, qRound(size * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Has its own scope so that painting ends before the image is moved away.
        QPainter painter(&image);
        const QString path = IconSet::resourcePath(name);
        if (path.isEmpty()) {
            qCWarning(lcIcons) << "unknown icon" << name;
            paintMissing(painter, QRectF(0, 0, side, side));
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            rendererFor(path)->render(&painter, QRectF(0, 0, side, side));
            // SourceIn keeps the glyph's alpha and replaces its colours, so smooth edges survive
            // the tint.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), colour);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QString IconSet::resourcePath(const QString &name)
{
    // "home" becomes ":/icons/material/filled/home.svg", while "outlined/home" keeps its own
    // folder. Names with ".." are refused so that they stay below the root.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    const QString path = QLatin1String(kRoot)
        + (name.contains(QLatin1Char('/')) ? name : QLatin1String("filled/") + name)
        + QLatin1String(".svg");
    return QFile::exists(path) ? path : QString();
}

bool IconSet::contains(const QString &name)
{
    return !resourcePath(name).isEmpty();
}

QPixmap IconSet::pixmap(const QString &name, int size, const QColor &colour, qreal devicePixelRatio)
{
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The colour goes in with its alpha, so a translucent tint gets its own entry.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name)
                            .arg(size)
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(dpr);
    auto &cache = pictureCache();
    // Returned by value, because the cache owns the object and a later insert may delete it.
    // Missing-icon marks are cached too, so their warning is not repeated on a hit.
    if (const QPixmap *cached = cache.object(key))
        return *cached;
    QPixmap picture = render(name, size, colour, dpr);
    cache.insert(key, new QPixmap(picture));
    return picture;
}

QIcon IconSet::icon(const QString &name, int size, const QColor &colour)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, size, colour, 1.0));
    icon.addPixmap(pixmap(name, size, colour, 2.0));
    return icon;
}

void IconSet::paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &colour)
{
    const qreal side = qMin(box.width(), box.height());
    if (side <= 0)
        return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform &t = painter.worldTransform();
    // A painter scaled by 2 on a device of ratio 1.5 asks for a picture at ratio 3, so enlarging
    // does not blur it.
    if (t.isScaling())
        dpr *= qMax(qAbs(t.m11()), qAbs(t.m22()));
    const int size = qMax(1, qCeil(side));
    const QPixmap picture = pixmap(name, size, colour, dpr);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(square, picture, QRectF(picture.rect()));
    painter.restore();
}

} // namespace navro::ui
