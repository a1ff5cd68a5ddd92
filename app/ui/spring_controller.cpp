/*
 * Moves one value to a target along a spring simulation, sampled on ticks from the shared
 * AnimationDriver. animateTo starts or redirects a run, and tick reports each value and finally
 * settled; stop and setValue end a run without settled.
 */
#include "app/ui/spring_controller.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"

namespace navro::ui {

SpringController::SpringController(double start, QObject *parent, SpringDescription spring)
    : QObject(parent)
    , m_spring(spring)
    , m_value(start)
    , m_target(start)
{ }

SpringController::~SpringController()
{
    stop();
}

double SpringController::velocity() const
{
    if (!m_sim || !m_ticker)
        return 0.0;
    const double t = double(AnimationDriver::instance().now() - m_startMs) / 1000.0;
    return m_sim->dx(t);
}

void SpringController::animateTo(double target)
{
    m_target = target;
    if (!animationsEnabled()) {
        setValue(target);
        m_target = target;
        return;
    }
    // Read before the simulation and start time are replaced: the new run starts with the old
    // one's speed, so reversing midway causes no jolt.
    const double v = velocity();
    m_sim.emplace(makeSpring(m_spring, m_value, target, v));
    m_startMs = AnimationDriver::instance().now();
    // A redirected run keeps its ticker; a second would step the value twice a frame.
    if (!m_ticker) {
        m_ticker = AnimationDriver::instance().addTicker(this, [this](qint64 now) { tick(now); });
    }
}

void SpringController::setValue(double value)
{
    stop();
    m_target = value;
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
}

void SpringController::stop()
{
    if (m_ticker) {
        AnimationDriver::instance().removeTicker(m_ticker);
        m_ticker = 0;
    }
    m_sim.reset();
}

void SpringController::tick(qint64 nowMs)
{
    if (!m_sim)
        return;
    const double t = double(nowMs - m_startMs) / 1000.0;
    if (m_sim->isDone(t)) {
        // Read first, because stop() destroys the simulation.
        const double end = m_sim->end();
        stop();
        m_value = end;
        emit valueChanged(m_value);
        emit settled();
        return;
    }
    m_value = m_sim->x(t);
    emit valueChanged(m_value);
}

} // namespace navro::ui
