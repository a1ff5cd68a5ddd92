/*
 * Paints two background layers from a size alone, without keeping state: a pair of soft radial
 * glows, and a grid of dots with two vertical lines.
 */
#include "app/catalog/home_backdrop.h"

#include "app/catalog/catalog_style.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace navro {

void HomeGlowPainter::paint(QPainter &painter, const QSize &size)
{
    const QRectF full(QPointF(0, 0), QSizeF(size));
    // The centres scale with the size but the radii are fixed: a width of 1000 puts this one at x
    // = 850 and the second at x = 150. Past its radius a gradient continues its last colour, here
    // transparent, so filling the full area tints only the circle.
    QRadialGradient first(QPointF(0.85 * size.width(), 200.0), 500.0);
    first.setColorAt(0.0, catalog::style::homeGlowVioletInner);
    first.setColorAt(0.5, catalog::style::homeGlowVioletMiddle);
    first.setColorAt(1.0, catalog::style::transparent);
    painter.fillRect(full, first);
    QRadialGradient second(QPointF(0.15 * size.width(), 0.55 * size.height()), 600.0);
    second.setColorAt(0.0, catalog::style::homeGlowBlueInner);
    second.setColorAt(1.0, catalog::style::transparent);
    painter.fillRect(full, second);
}

QSize HomeDotGridPainter::gridFor(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSize(0, 0);
    // Rounding up covers a partly visible last cell: 1000 wide gives 21 columns.
    const int columns = std::min(100, int(std::ceil(size.width() / 48.0)));
    const int rows = std::min(60, int(std::ceil(std::min(size.height(), 1200) / 48.0)));
    return QSize(columns, rows);
}

void HomeDotGridPainter::paint(QPainter &painter, const QSize &size)
{
    const QSize grid = gridFor(size);
    if (grid.isEmpty())
        return;
    QPolygonF points;
    points.reserve(grid.width() * grid.height());
    // Dots sit in the middle of their 48-pixel cells, at 24, 72, 120 and so on.
    for (int i = 0; i < grid.width(); ++i)
        for (int j = 0; j < grid.height(); ++j)
            points.append(QPointF(48.0 * i + 24.0, 48.0 * j + 24.0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(catalog::style::whiteF(catalog::style::homeGridDotOpacity), 1.5,
        Qt::SolidLine, Qt::RoundCap));
    // The round cap is what turns each 1.5-wide point into a round dot.
    painter.drawPoints(points);
    painter.drawLine(QPointF(48, 0), QPointF(48, size.height()));
    painter.drawLine(QPointF(size.width() - 48.0, 0), QPointF(size.width() - 48.0, size.height()));
    painter.restore();
}

} // namespace navro
