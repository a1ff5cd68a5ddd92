/*
 * Plays a widget's entrance by redrawing its pixels scaled and faded, leaving its layout alone.
 * The constructor attaches the effect and adds a ticker to the animation driver; tick() turns
 * elapsed time into a scale and an opacity and asks for a repaint, in which draw() applies both.
 * When both phases are over, the ticker is dropped and the effect is detached from the event loop.
 */
#include "app/library/entrance_effect.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace navro::library {

// The second control point lies above 1 (1.275), so the curve runs past full size before it
// settles at (1, 1).
QEasingCurve EntranceEffect::backOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1.0, 1.0));
    return curve;
}

EntranceEffect::EntranceEffect(
    QWidget *target, double fromScale, int scaleMs, int fadeMs, QEasingCurve curve)
    : QGraphicsEffect(target)
    , m_fromScale(fromScale)
    , m_scaleMs(scaleMs)
    , m_fadeMs(fadeMs)
    , m_curve(std::move(curve))
    , m_scale(fromScale)
{
    if (!ui::MotionSettings::instance().animationsEnabled()) {
        m_scale = 1.0;
        m_opacity = 1.0;
        QPointer<QWidget> guard(target);
        QMetaObject::invokeMethod(
            target,
            [guard] {
                if (guard)
                    guard->setGraphicsEffect(nullptr);
            },
            Qt::QueuedConnection);
        return;
    }
    target->setGraphicsEffect(this);
    auto &driver = ui::AnimationDriver::instance();
    // tick() measures from this moment, so it is set before the ticker is added.
    m_start = driver.now();
    m_ticker = driver.addTicker(this, [this](qint64 now) { tick(now); });
}

void EntranceEffect::tick(qint64 now)
{
    const double elapsed = double(now - m_start);
    // max(1, ...) keeps a zero duration from dividing by zero. With 200 ms of scaling and 100 ms
    // of fading, 50 ms in gives s = 0.25 and f = 0.5.
    const double s = std::clamp(elapsed / std::max(1, m_scaleMs), 0.0, 1.0);
    const double f = std::clamp(elapsed / std::max(1, m_fadeMs), 0.0, 1.0);
    m_scale = m_fromScale + (1.0 - m_fromScale) * m_curve.valueForProgress(s);
    m_opacity = f;
    update();
    if (s >= 1.0 && f >= 1.0) {
        ui::AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
        if (auto *target = qobject_cast<QWidget *>(parent())) {
            // Clearing a widget's effect deletes it, so this waits for the event loop instead of
            // destroying the object inside its own method.
            QPointer<QWidget> guard(target);
            // The effect goes once the widget has its own look back.
            QMetaObject::invokeMethod(
                target,
                [guard] {
                    if (guard)
                        guard->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        }
    }
}

QRectF EntranceEffect::boundingRectFor(const QRectF &rect) const
{
    // Room for the curve's overshoot past full size.
    const double grow = std::max(0.0, m_scale - 1.0) + 0.05;
    // At scale 1.1, grow is 0.15, so a widget 200 wide gets 30 more on each side.
    return rect.adjusted(
        -rect.width() * grow, -rect.height() * grow, rect.width() * grow, rect.height() * grow);
}

void EntranceEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre and back, so that the scaling leaves the centre in place.
    painter->translate(source.center());
    painter->scale(m_scale, m_scale);
    painter->translate(-source.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace navro::library
