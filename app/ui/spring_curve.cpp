/*
 * Maps the spring onto the unit interval that QEasingCurve works with: transform() stretches t by
 * the cached settleTime() and samples a simulation running from 0 to 1.
 */
#include "app/ui/spring_curve.h"

#include <map>
#include <tuple>

namespace navro::ui {

namespace {

qreal appSpringEasing(qreal t)
{
    // A custom QEasingCurve type is a bare function pointer that carries no state, so the curve
    // object lives here.
    static const SpringCurve curve;
    return curve.transform(t);
}

} // namespace

double SpringCurve::settleTime(SpringDescription spring)
{
    static std::map<std::tuple<double, double, double>, double> cache;
    const auto key = std::make_tuple(spring.mass, spring.stiffness, spring.damping);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const SpringSimulation sim(spring, 0.0, 1.0, 0.0);
    // Kept when no step comes to rest, as with zero damping, so the time span stays finite.
    double found = 6.0;
    for (int step = 1; step <= 6 * 240; ++step) {
        const double t = step / 240.0;
        if (sim.isDone(t)) {
            found = t;
            break;
        }
    }
    cache[key] = found;
    return found;
}

double SpringCurve::transform(double t) const
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    const SpringSimulation sim(m_spring, 0.0, 1.0, 0.0);
    return sim.x(t * settleTime(m_spring));
}

QString SpringCurve::toString() const
{
    return QStringLiteral("SpringCurve(%1, %2)")
        .arg(
            QString::number(m_spring.stiffness, 'f', 1), QString::number(m_spring.damping, 'f', 1));
}

QEasingCurve SpringCurve::easingCurve()
{
    QEasingCurve curve;
    curve.setCustomType(&appSpringEasing);
    return curve;
}

} // namespace navro::ui
