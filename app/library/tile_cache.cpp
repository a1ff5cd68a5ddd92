/*
 * Paints a tile from a held pixmap when key, size and pixel ratio match, and otherwise draws it
 * once into a new pixmap that the cache then owns.
 */
#include "app/library/tile_cache.h"

#include "app/library/library_painting.h"

#include <QPainter>

namespace navro::library {

TileCache::TileCache(int maxKilobytes)
    : m_tiles(maxKilobytes)
{ }

void TileCache::paint(QPainter &painter, const QPoint &origin, const QString &key, QSize size,
    const std::function<void(QPainter &)> &draw)
{
    const double dpr = devicePixelRatioOf(painter);
    // Size and pixel ratio are part of the key, so a resized tile or another screen scale gets a
    // fresh pixmap.
    const QString fullKey = key + QLatin1Char('@') + QString::number(size.width())
        + QLatin1Char('x') + QString::number(size.height()) + QLatin1Char('@')
        + QString::number(dpr);
    if (const QPixmap *held = m_tiles.object(fullKey)) {
        drawPixmapInBands(painter, origin, *held);
        return;
    }
    auto *pixmap = new QPixmap(size * dpr);
    pixmap->setDevicePixelRatio(dpr);
    pixmap->fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixmap is painted from.
        QPainter p(pixmap);
        p.setFont(painter.font());
        draw(p);
    }
    // Painted before insert(), because QCache deletes an object at once when its cost exceeds the
    // limit.
    drawPixmapInBands(painter, origin, *pixmap);
    const int kilobytes = std::max(1, pixmap->width() * pixmap->height() * 4 / 1024);
    m_tiles.insert(fullKey, pixmap, kilobytes);
}

} // namespace navro::library
