/*
 * Suspends a coroutine by scheduling its resume on the driver's clock.
 */
#include "app/ui/clock_delay.h"

#include "app/ui/animation_driver.h"

namespace navro::ui {

ClockDelay::~ClockDelay()
{
    if (m_id)
        AnimationDriver::instance().cancel(m_id);
}

void ClockDelay::await_suspend(std::coroutine_handle<> handle)
{
    m_id = AnimationDriver::instance().schedule(m_ms, m_lifetime.get(), [this, handle] {
        // Cleared first, because resuming may destroy this object.
        m_id = 0;
        handle.resume();
    });
}

} // namespace navro::ui
