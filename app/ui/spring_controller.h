#pragma once

#include "app/ui/spring_simulation.h"

#include <QObject>
#include <optional>

namespace navro::ui {

// An unbounded animation value driven by the application spring on the kit's clock. A new
// target interrupts a running spring and starts from the current value and velocity, so a
// reversal mid-flight is smooth. With reduced motion the value jumps to the target.
class SpringController : public QObject
{
    Q_OBJECT
public:
    explicit SpringController(
        double start = 0.0, QObject *parent = nullptr, SpringDescription spring = appSpring);
    ~SpringController() override;

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isAnimating() const { return m_ticker != 0; }
    // The running simulation's velocity now; 0 when idle.
    double velocity() const;

    // Spring towards target (or jump there when animations are disabled).
    void animateTo(double target);
    // Spring to 1 from the current value and velocity.
    void animateForward() { animateTo(1.0); }
    // Stops any spring and sets the value at once.
    void setValue(double value);
    void stop();

signals:
    void valueChanged(double value);
    void settled();

private:
    void tick(qint64 nowMs);

    SpringDescription m_spring;
    double m_value;
    double m_target;
    std::optional<SpringSimulation> m_sim;
    qint64 m_startMs = 0;
    quint64 m_ticker = 0;
};

} // namespace navro::ui
