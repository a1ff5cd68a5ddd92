#pragma once

#include <QCache>
#include <QPixmap>
#include <QString>
#include <functional>

class QPainter;

namespace navro::library {

// The drawn look of the rows and tiles of a painted list, kept as pixmaps so that scrolling only
// copies them: a row is drawn once for each look it has (its picture loading or shown, under the
// pointer or not) and then reused until the cache, bounded by its bytes, lets it go.
class TileCache
{
public:
    explicit TileCache(int maxKilobytes = 24 * 1024);

    // Draws the tile of `key` at `origin`: from the cache, or drawn by `draw` (in tile
    // coordinates, onto a transparent pixmap of `size` at the painter's pixel ratio) first.
    void paint(QPainter &painter, const QPoint &origin, const QString &key, QSize size,
        const std::function<void(QPainter &)> &draw);
    void clear() { m_tiles.clear(); }
    int count() const { return int(m_tiles.count()); }

private:
    QCache<QString, QPixmap> m_tiles;
};

} // namespace navro::library
