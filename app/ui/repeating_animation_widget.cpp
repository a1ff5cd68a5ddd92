/*
 * Repaints a widget on every animation tick while it is shown and gives subclasses a repeating
 * phase to draw from. Showing adds the ticker and hiding removes it, so hidden widgets cost no
 * ticks.
 */
#include "app/ui/repeating_animation_widget.h"

#include "app/ui/animation_driver.h"

#include <algorithm>

namespace navro::ui {

// A period of at least 1 keeps phase() from dividing by zero.
RepeatingAnimationWidget::RepeatingAnimationWidget(int periodMs, QWidget *parent)
    : QWidget(parent)
    , m_periodMs(std::max(1, periodMs))
{
    m_startMs = AnimationDriver::instance().now();
}

RepeatingAnimationWidget::~RepeatingAnimationWidget()
{
    stop();
}

double RepeatingAnimationWidget::phase() const
{
    const qint64 elapsed = AnimationDriver::instance().now() - m_startMs;
    // The result stays from 0 up to but below 1, even for negative times. With a period of 2800,
    // 3500 ms gives 0.25 and -700 ms gives 0.75.
    return double(((elapsed % m_periodMs) + m_periodMs) % m_periodMs) / m_periodMs;
}

void RepeatingAnimationWidget::start()
{
    if (!m_ticker)
        m_ticker = AnimationDriver::instance().addTicker(this, [this](qint64) { update(); });
}

void RepeatingAnimationWidget::stop()
{
    if (m_ticker) {
        AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
}

void RepeatingAnimationWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void RepeatingAnimationWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stop();
}

} // namespace navro::ui
