#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace navro {

// The catalog's own glyphs, drawn on the kit's 24-unit grid with round caps.
enum class CatalogIcon {
    ChevronLeft,
    ChevronRight,
    Television,
    Flame,
    Refresh,
    Info,
    Play,
    Book,
    Film,
    Star
};

class CatalogIcons
{
public:
    static void paint(QPainter &painter, CatalogIcon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(CatalogIcon icon, int size, const QColor &colour, qreal dpr = 1.0);
};

} // namespace navro
