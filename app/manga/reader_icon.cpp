/*
 * Draws one glyph as strokes in a given box and colour. The back glyph goes to the shared icon
 * painter; the others are drawn in 24-unit coordinates after the painter is moved and scaled, and
 * its state is restored at the end.
 */
#include "app/manga/reader_icon.h"

#include "app/ui/icon_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace navro {

void ReaderIcon::paint(
    QPainter &painter, ReaderGlyph glyph, const QRectF &box, const QColor &colour)
{
    if (glyph == ReaderGlyph::back) {
        ui::IconPainter::paint(painter, ui::Icon::BackArrow, box, colour);
        return;
    }
    // The smaller side makes a centred square: a 48 x 24 box gives side 24 and an origin 12 to the
    // right.
    const double side = qMin(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The width is in grid units, so it scales too: 4 px in a 48 px box.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case ReaderGlyph::chevronLeft:
        painter.drawPolyline(QPolygonF({{15, 5}, {8, 12}, {15, 19}}));
        break;
    case ReaderGlyph::chevronRight:
        painter.drawPolyline(QPolygonF({{9, 5}, {16, 12}, {9, 19}}));
        break;
    case ReaderGlyph::carousel:
        // A page in front, two behind it at the sides.
        painter.drawRoundedRect(QRectF(7, 5, 10, 14), 1.5, 1.5);
        painter.drawLine(QPointF(3, 7), QPointF(3, 17));
        painter.drawLine(QPointF(21, 7), QPointF(21, 17));
        break;
    case ReaderGlyph::dayView:
        // Stacked strips.
        painter.drawRoundedRect(QRectF(4, 7, 16, 10), 1.5, 1.5);
        painter.drawLine(QPointF(4, 3), QPointF(20, 3));
        painter.drawLine(QPointF(4, 21), QPointF(20, 21));
        break;
    case ReaderGlyph::chapterList:
        for (const double y : {6.0, 12.0, 18.0}) {
            painter.drawLine(QPointF(9, y), QPointF(20, y));
            // The round cap turns the point into a dot.
            painter.drawPoint(QPointF(4.5, y));
        }
        break;
    case ReaderGlyph::refresh: {
        QPainterPath arc;
        // Starts the arc without a line from (0, 0). Angles run anticlockwise from the right, so
        // 300 degrees from 60 leave the gap at the upper right.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        painter.drawPath(arc);
        painter.drawPolyline(QPolygonF({{15, 3}, {16, 6.5}, {12.5, 7.5}}));
        break;
    }
    case ReaderGlyph::back:
        break;
    }
    painter.restore();
}

} // namespace navro
