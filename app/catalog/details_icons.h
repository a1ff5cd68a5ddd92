#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace navro {

// The glyphs of the title details pages and their sheets, on the kit's 24-unit grid.
enum class DetailsIcon {
    Bookmark,
    Info,
    Comment,
    Share,
    Calendar,
    Clock,
    Star,
    Television,
    Layers,
    ArrowDown,
    Person,
    Link,
    Notes,
    Copy,
    Close,
    Film,
    Play,
    Check
};

class DetailsIcons
{
public:
    static void paint(QPainter &painter, DetailsIcon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(DetailsIcon icon, int size, const QColor &colour, qreal dpr = 1.0);
};

} // namespace navro
