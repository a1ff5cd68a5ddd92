/*
 * Paints a rounded box in two layers, the shadow first and the filled, bordered shape over it, and
 * reports how much room the shadow needs. The functions at the end supply ready-made looks.
 */
#include "app/ui/box_decoration.h"

#include <QMarginsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace navro::ui {

void BoxDecoration::paint(QPainter &painter, const QRectF &box) const
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (shadow.alpha() > 0 && shadowBlur > 0) {
        // A blurred shadow approximated by stacked rounded rectangles fading outwards.
        const int steps = std::clamp(int(shadowBlur / 2), 4, 16);
        const QRectF base = box.translated(shadowOffset);
        // Largest and faintest first, so the overlapping layers build up towards the box. A blur
        // of 20 gives 10 layers, growing from 10 px at 0.016 of the shadow's alpha down to 1 px at
        // 0.16.
        for (int i = steps; i >= 1; --i) {
            const double grow = shadowBlur / 2.0 * double(i) / steps;
            QColor c = shadow;
            c.setAlphaF(
                float(shadow.alphaF() * (1.0 / steps) * 1.6 * (1.0 - double(i - 1) / steps)));
            painter.setBrush(c);
            painter.drawRoundedRect(
                base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
    }
    painter.setBrush(fill);
    if (border.alpha() > 0)
        painter.setPen(QPen(border, 1.0));
    // Half a pixel in on each side, so the 1 px border, centred on the outline, stays inside the
    // box.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

QMarginsF BoxDecoration::shadowMargins() const
{
    if (shadow.alpha() == 0 || shadowBlur <= 0)
        return QMarginsF();
    // Blur 20 with offset (0, 4) gives 10 left, 6 top, 10 right and 14 bottom.
    const double b = shadowBlur / 2.0;
    return QMarginsF(std::max(0.0, b - shadowOffset.x()), std::max(0.0, b - shadowOffset.y()),
        std::max(0.0, b + shadowOffset.x()), std::max(0.0, b + shadowOffset.y()));
}

BoxDecoration cardDecoration(double radius, QColor color)
{
    // The transparent shadow makes paint() skip the layers and shadowMargins() return zero.
    return BoxDecoration {color, style::white(15), radius, Qt::transparent, QPointF(), 0.0};
}

BoxDecoration panelDecoration(double radius, QColor color)
{
    return BoxDecoration {color, style::white(style::panelBorderAlpha), radius,
        style::blackF(26.0 / 255.0), QPointF(0, 4), 20.0};
}

BoxDecoration darkPanelDecoration()
{
    return BoxDecoration {style::darkPanelFill, style::white(31), double(style::radiusDarkPanel),
        style::blackF(0.6), QPointF(0, 16), 40.0};
}

} // namespace navro::ui
