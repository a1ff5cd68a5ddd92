#pragma once

#include "app/ui/spring_simulation.h"

#include <QEasingCurve>
#include <QString>

namespace navro::ui {

// The application spring as an animation curve: transform(t) is the position of the spring
// moving from 0 to 1 (start velocity 0) at time t x settleTime; 0 and 1 map to themselves.
class SpringCurve
{
public:
    explicit SpringCurve(SpringDescription spring = appSpring)
        : m_spring(spring)
    { }

    double transform(double t) const;
    QString toString() const;
    SpringDescription spring() const { return m_spring; }

    // Time (seconds) until the spring from 0 to 1 is at rest, searched in 1/240 s steps up to
    // 6 s and cached per spring for the process.
    static double settleTime(SpringDescription spring);

    // A QEasingCurve following the application spring.
    static QEasingCurve easingCurve();

private:
    SpringDescription m_spring;
};

} // namespace navro::ui
