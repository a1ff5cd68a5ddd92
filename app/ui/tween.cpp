/*
 * Moves a number towards a target in step with AnimationDriver. animateTo records the start value,
 * target and time and adds a ticker; tick derives the value from the elapsed time, so missed
 * frames do not lengthen the motion. A nonzero m_ticker means running; stopping, arriving and
 * destruction remove the ticker.
 */
#include "app/ui/tween.h"

#include "app/ui/animation_driver.h"

#include <QPointF>
#include <algorithm>

namespace navro::ui {

namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve easeOutCubic()
{
    return bezier(0.215, 0.61, 0.355, 1.0);
}

QEasingCurve easeInOut()
{
    return bezier(0.42, 0.0, 0.58, 1.0);
}

Tween::Tween(double start, int durationMs, QEasingCurve curve, QObject *owner,
    std::function<void()> onChange)
    : QObject(owner)
    , m_value(start)
    , m_from(start)
    , m_to(start)
    , m_duration(durationMs)
    , m_curve(std::move(curve))
    , m_onChange(std::move(onChange))
{ }

Tween::~Tween()
{
    if (m_ticker)
        AnimationDriver::instance().removeTicker(m_ticker);
}

void Tween::stop()
{
    if (m_ticker) {
        AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
    // From here on target() reports the place where the motion stopped.
    m_from = m_to = m_value;
}

void Tween::setValue(double value)
{
    stop();
    m_value = m_from = m_to = value;
    if (m_onChange)
        m_onChange();
}

void Tween::run(double from, double target)
{
    stop();
    m_value = m_from = m_to = from;
    if (m_onChange)
        m_onChange();
    animateTo(target);
}

void Tween::animateTo(double target)
{
    // Repeating the target of a running motion must not restart its clock. When already at rest
    // there, neither callback runs.
    if (target == m_to && (m_ticker || m_value == target))
        return;
    if (m_duration <= 0) {
        setValue(target);
        if (m_onFinished)
            m_onFinished();
        return;
    }
    m_from = m_value;
    m_to = target;
    m_startedAt = AnimationDriver::instance().now();
    // A new target midway keeps the running ticker; only the start value and time are renewed.
    if (!m_ticker)
        m_ticker = AnimationDriver::instance().addTicker(this, [this](qint64 now) { tick(now); });
}

void Tween::tick(qint64 now)
{
    // Going from 0 to 10 in 200 ms, 100 ms gives t = 0.5 and, with easeInOut, the value 5. A late
    // frame at 300 ms is clamped to 1.
    const double t = std::clamp(double(now - m_startedAt) / double(m_duration), 0.0, 1.0);
    m_value = m_from + (m_to - m_from) * m_curve.valueForProgress(t);
    const bool arrived = t >= 1.0;
    if (arrived) {
        // The target is set exactly and the ticker cleared before the callbacks, so they see a
        // finished tween and can start a new motion.
        m_value = m_to;
        AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
    if (m_onChange)
        m_onChange();
    if (arrived && m_onFinished)
        m_onFinished();
}

} // namespace navro::ui
