/*
 * Paints the details glyphs into any box, as vector strokes or through the kit. paint() first
 * offers the glyph to paintKitIcon(), and only what that declines is drawn here, in coordinates of
 * a 24 x 24 grid scaled to the box. pixmap() goes through the same paint(), so both ways give the
 * same shapes. A new enum value needs a case in one of the two switches, or nothing is drawn for
 * it.
 */
#include "app/catalog/details_icons.h"

#include "app/ui/icon_painter.h"
#include "app/ui/icon_pixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace navro {

namespace {

// Returns whether the glyph was painted; false sends the caller on to its own drawing.
bool paintKitIcon(QPainter &painter, DetailsIcon icon, const QRectF &box, const QColor &colour)
{
    switch (icon) {
    case DetailsIcon::Info:
        ui::IconPainter::paint(painter, ui::Icon::InfoOutline, box, colour);
        return true;
    case DetailsIcon::Star:
        ui::IconPainter::paint(painter, ui::Icon::Star, box, colour);
        return true;
    case DetailsIcon::Close:
        ui::IconPainter::paint(painter, ui::Icon::Close, box, colour);
        return true;
    case DetailsIcon::Film:
        ui::IconPainter::paint(painter, ui::Icon::Film, box, colour);
        return true;
    case DetailsIcon::Play:
        ui::IconPainter::paint(painter, ui::Icon::Play, box, colour);
        return true;
    case DetailsIcon::Check:
        ui::IconPainter::paint(painter, ui::Icon::Check, box, colour);
        return true;
    case DetailsIcon::ArrowDown:
        ui::IconPainter::paint(painter, ui::Icon::ExpandMore, box, colour);
        return true;
    default:
        return false;
    }
}

} // namespace

void DetailsIcons::paint(
    QPainter &painter, DetailsIcon icon, const QRectF &box, const QColor &colour)
{
    if (paintKitIcon(painter, icon, box, colour))
        return;
    // The glyph stays square and centred: a box of 40 x 20 gives a side of 20, starting 10 in from
    // the left.
    const double side = std::min(box.width(), box.height());
    // The shift, scale, pen and brush below must not leak into the caller's painter, so every path
    // has to reach restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    // The pen scales along with the grid: its width of 2 comes out as about 1.7 at a side of 20.
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case DetailsIcon::Bookmark:
        // The point at (12, 16) is the notch in the foot of the ribbon.
        painter.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(18, 3.5), QPointF(18, 20.5),
            QPointF(12, 16), QPointF(6, 20.5)}));
        break;
    case DetailsIcon::Comment: {
        QPainterPath path;
        path.addRoundedRect(QRectF(3.5, 4, 17, 12.5), 3, 3);
        painter.drawPath(path);
        painter.drawPolyline(QPolygonF({QPointF(8, 16.5), QPointF(7.5, 20.5), QPointF(12, 16.5)}));
        break;
    }
    case DetailsIcon::Share:
        painter.drawEllipse(QPointF(18, 5.5), 2.5, 2.5);
        painter.drawEllipse(QPointF(6, 12), 2.5, 2.5);
        painter.drawEllipse(QPointF(18, 18.5), 2.5, 2.5);
        // The lines begin and end about 2.5 from the circle centres, at the rims, because the
        // circles are not filled and would show a line running inside.
        painter.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.7));
        painter.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.3));
        break;
    case DetailsIcon::Calendar:
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        painter.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        painter.drawLine(QPointF(8, 3), QPointF(8, 7));
        painter.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case DetailsIcon::Clock:
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        // One polyline makes both hands, bending at the centre of the face.
        painter.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
        break;
    case DetailsIcon::Television:
        painter.drawRoundedRect(QRectF(3, 7, 18, 12), 2, 2);
        // The aerial's two arms meet at the middle of the screen's top edge.
        painter.drawPolyline(QPolygonF({QPointF(8, 3), QPointF(12, 7), QPointF(16, 3)}));
        break;
    case DetailsIcon::Layers:
        painter.drawPolygon(
            QPolygonF({QPointF(12, 3.5), QPointF(21, 8.5), QPointF(12, 13.5), QPointF(3, 8.5)}));
        // Only the lower edges of the two sheets beneath show, each 4 units further down.
        painter.drawPolyline(QPolygonF({QPointF(3, 12.5), QPointF(12, 17.5), QPointF(21, 12.5)}));
        painter.drawPolyline(QPolygonF({QPointF(3, 16.5), QPointF(12, 21.5), QPointF(21, 16.5)}));
        break;
    case DetailsIcon::Person:
        painter.drawEllipse(QPointF(12, 8), 4, 4);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse: the shoulders, ending at y 20.
        painter.drawArc(QRectF(4.5, 14, 15, 12), 0, 180 * 16);
        break;
    case DetailsIcon::Link:
        // A radius of half the height makes each link a pill; the two overlap by one unit.
        painter.drawRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
        painter.drawRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
        break;
    case DetailsIcon::Notes:
        painter.drawRoundedRect(QRectF(4.5, 3.5, 15, 17), 2, 2);
        painter.drawLine(QPointF(8, 8.5), QPointF(16, 8.5));
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        painter.drawLine(QPointF(8, 15.5), QPointF(13, 15.5));
        break;
    case DetailsIcon::Copy:
        painter.drawRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        // Left open, as the front sheet hides the rest of the one behind.
        painter.drawPolyline(QPolygonF({QPointF(15.5, 5.5), QPointF(15.5, 3.5), QPointF(3.5, 3.5),
            QPointF(3.5, 15.5), QPointF(5.5, 15.5)}));
        break;
    // Reached only by values that neither switch knows, since the kit's glyphs have returned
    // above.
    default:
        break;
    }
    painter.restore();
}

// The lambda holds references to the arguments, so it must be run before this call returns.
QPixmap DetailsIcons::pixmap(DetailsIcon icon, int size, const QColor &colour, qreal dpr)
{
    return ui::iconPixmap(size, dpr,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour); });
}

} // namespace navro
