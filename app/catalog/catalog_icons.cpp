/*
 * Draws the catalog's glyphs into a box of a painter or onto a pixmap. Seven of them are passed on
 * to the kit's IconPainter; the other three are stroked here from coordinates on a 24-unit grid.
 * The pixmap form hands the same paint call to ui::iconPixmap, so both forms share one drawing
 * path.
 */
#include "app/catalog/catalog_icons.h"

#include "app/ui/icon_painter.h"
#include "app/ui/icon_pixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace navro {

void CatalogIcons::paint(
    QPainter &painter, CatalogIcon icon, const QRectF &box, const QColor &colour)
{
    // Glyphs the kit has return from this first switch, before the painter's state is touched. A
    // new enum value with no case in either switch draws nothing.
    switch (icon) {
    case CatalogIcon::ChevronRight:
        ui::IconPainter::paint(painter, ui::Icon::ChevronRight, box, colour);
        return;
    case CatalogIcon::Info:
        ui::IconPainter::paint(painter, ui::Icon::InfoOutline, box, colour);
        return;
    case CatalogIcon::Play:
        ui::IconPainter::paint(painter, ui::Icon::Play, box, colour);
        return;
    case CatalogIcon::Book:
        ui::IconPainter::paint(painter, ui::Icon::Book, box, colour);
        return;
    case CatalogIcon::Film:
        ui::IconPainter::paint(painter, ui::Icon::Film, box, colour);
        return;
    case CatalogIcon::Star:
        ui::IconPainter::paint(painter, ui::Icon::Star, box, colour);
        return;
    case CatalogIcon::Refresh:
        ui::IconPainter::paint(painter, ui::Icon::Refresh, box, colour);
        return;
    default:
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Comes after the move to the box's corner, so the grid starts there. In a 48 by 48 box the
    // scale is 2: point (12, 7) lands 24 right and 14 down, and the pen is 4 wide.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case CatalogIcon::ChevronLeft:
        painter.drawPolyline(QPolygonF({QPointF(14.5, 6), QPointF(8.5, 12), QPointF(14.5, 18)}));
        break;
    case CatalogIcon::Television:
        painter.drawRoundedRect(QRectF(3, 7, 18, 12), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(8, 3), QPointF(12, 7), QPointF(16, 3)}));
        break;
    case CatalogIcon::Flame: {
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(7.5, 21, 5, 18, 5, 14.5);
        path.cubicTo(5, 10.5, 9, 8, 9.5, 3.5);
        path.cubicTo(13, 6, 14, 8.5, 13.5, 11);
        path.cubicTo(15, 10.5, 16, 9.5, 16.5, 8);
        path.cubicTo(18.5, 10, 19, 12.5, 19, 14.5);
        path.cubicTo(19, 18, 16.5, 21, 12, 21);
        painter.drawPath(path);
        break;
    }
    default:
        break;
    }
    painter.restore();
}

QPixmap CatalogIcons::pixmap(CatalogIcon icon, int size, const QColor &colour, qreal dpr)
{
    return ui::iconPixmap(size, dpr,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour); });
}

} // namespace navro
