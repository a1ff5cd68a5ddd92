/*
 * Paints the source widget from a pixmap, enlarged or shrunk around a fixed point, with setScale
 * switching the effect on and off and boundingRectFor reserving the room an enlarged drawing
 * needs.
 */
#include "app/ui/scale_effect.h"

#include <QPainter>
#include <cmath>

namespace navro::ui {

ScaleEffect::ScaleEffect(QObject *parent, Origin origin)
    : QGraphicsEffect(parent)
    , m_origin(origin)
{
    setEnabled(false);
}

void ScaleEffect::setScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        scale = 1.0;
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Within 0.0001 of 1 the effect stays off and the widget paints normally.
    setEnabled(std::abs(m_scale - 1.0) > 1e-4);
    updateBoundingRect();
    update();
}

QRectF ScaleEffect::boundingRectFor(const QRectF &rect) const
{
    if (m_scale <= 1.0)
        return rect;
    // At 1.1 a 100 x 40 widget gets 10 more at left and right and 4 at top and bottom. Scaling
    // about the centre needs half of that, but TopCentre sends the whole extra height downwards.
    const double grow = (m_scale - 1.0);
    return rect.adjusted(
        -rect.width() * grow, -rect.height() * grow, rect.width() * grow, rect.height() * grow);
}

void ScaleEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap
        = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF origin
        = m_origin == Origin::Centre ? source.center() : QPointF(source.center().x(), source.top());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(origin);
    painter->scale(m_scale, m_scale);
    painter->translate(-origin);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace navro::ui
