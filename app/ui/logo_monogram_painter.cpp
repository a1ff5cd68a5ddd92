/*
 * Finds the centred square of a canvas and renders the SVG mark into it; outline() gives the
 * letter's corners scaled to a square.
 */
#include "app/ui/logo_monogram_painter.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace navro::ui {

QRectF LogoMonogramPainter::monogramSquare(const QSizeF &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QRectF();
    // A 200 x 100 canvas gives a side of 100 at (50, 0).
    const double s = std::min(size.width(), size.height());
    return QRectF((size.width() - s) / 2, (size.height() - s) / 2, s, s);
}

QPolygonF LogoMonogramPainter::outline(const QRectF &square)
{
    // Corners as fractions of the side: in a 100 px square at the origin the first is (16, 88).
    static const QPointF unit[] = {{0.16, 0.88}, {0.16, 0.12}, {0.34, 0.12}, {0.66, 0.6},
        {0.66, 0.12}, {0.84, 0.12}, {0.84, 0.88}, {0.66, 0.88}, {0.34, 0.4}, {0.34, 0.88}};
    QPolygonF polygon;
    for (const QPointF &p : unit)
        polygon << QPointF(
            square.left() + p.x() * square.width(), square.top() + p.y() * square.height());
    return polygon;
}

void LogoMonogramPainter::paint(QPainter &painter, const QSizeF &size)
{
    const QRectF square = monogramSquare(size);
    if (square.isEmpty())
        return;
    // Loaded from the resource at the first paint and kept for later ones.
    static QSvgRenderer mark(QStringLiteral(":/ui/assets/app_mark.svg"));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    mark.render(&painter, square);
    painter.restore();
}

} // namespace navro::ui
