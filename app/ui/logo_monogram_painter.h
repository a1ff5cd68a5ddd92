#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace navro::ui {

// Paints the product's monogram (the mark resource: the letter N as one closed polygon, filled
// white) in the square of the shorter side centred in the canvas. Nothing is painted on an empty
// canvas.
class LogoMonogramPainter
{
public:
    static void paint(QPainter &painter, const QSizeF &size);
    // The square the monogram occupies (empty for an empty canvas).
    static QRectF monogramSquare(const QSizeF &size);
    // The outline in a given square (the mark's polygon).
    static QPolygonF outline(const QRectF &square);
};

} // namespace navro::ui
