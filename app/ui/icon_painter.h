#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPixmap;

namespace navro::ui {

// The kit's glyphs, drawn as rounded strokes on a 24 x 24 grid scaled into the target box.
enum class Icon {
    Check,
    Close,
    Exclamation,
    InfoOutline,
    Leaf,
    Heart,
    Minus,
    SquareOutline,
    CloudOff,
    BackArrow,
    Film,
    BrokenImage,
    ImageOff,
    Play,
    Star,
    Search,
    ExpandMore,
    CheckCircle,
};

class IconPainter
{
public:
    static void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour);
    static QPixmap pixmap(Icon icon, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
};

} // namespace navro::ui
