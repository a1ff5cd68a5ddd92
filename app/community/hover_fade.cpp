/*
 * Moves a number to a target along an easing curve, driven by a ticker on the shared animation
 * clock. animateTo() registers the ticker, tick() computes the value and removes the ticker at the
 * end, and setValue() jumps and stops any run. A non-zero m_ticker means that a run is in
 * progress.
 */
#include "app/community/hover_fade.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"

namespace navro::community {

HoverFade::HoverFade(
    int durationMs, QObject *owner, std::function<void()> onChange, QEasingCurve curve)
    : QObject(owner)
    , m_duration(durationMs)
    , m_curve(curve)
    , m_onChange(std::move(onChange))
{ }

HoverFade::~HoverFade()
{
    // The ticker's callback holds this object's pointer, so it must not outlive it.
    if (m_ticker)
        ui::AnimationDriver::instance().removeTicker(m_ticker);
}

void HoverFade::setValue(double value)
{
    if (m_ticker) {
        ui::AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
    m_value = m_to = value;
    if (m_onChange)
        m_onChange();
}

void HoverFade::animateTo(double target)
{
    if (target == m_to && (m_ticker || m_value == target))
        return;
    if (m_duration <= 0 || !ui::animationsEnabled()) {
        setValue(target);
        return;
    }
    auto &driver = ui::AnimationDriver::instance();
    // A new target in mid-run starts from the value reached, without a jump, and gets the full
    // duration again; the ticker is reused.
    m_from = m_value;
    m_to = target;
    m_start = driver.now();
    if (!m_ticker)
        m_ticker = driver.addTicker(this, [this](qint64 now) { tick(now); });
}

void HoverFade::tick(qint64 now)
{
    const double t = qBound(0.0, double(now - m_start) / m_duration, 1.0);
    m_value = m_from + (m_to - m_from) * m_curve.valueForProgress(t);
    if (t >= 1.0) {
        m_value = m_to;
        ui::AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
    if (m_onChange)
        m_onChange();
}

} // namespace navro::community
