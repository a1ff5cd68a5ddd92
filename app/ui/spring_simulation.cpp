/*
 * Solves the damped spring equation once, in the constructor, and only evaluates it afterwards.
 * The sign of the discriminant picks one of three formulas, and the two coefficients are fitted so
 * that x(0) is the start value and dx(0) the start velocity. x() and dx() keep no running state,
 * so times can be asked for in any order.
 */
#include "app/ui/spring_simulation.h"

#include <cmath>

namespace navro::ui {

SpringSimulation::SpringSimulation(
    SpringDescription spring, double start, double end, double velocity, double tolerance)
    : m_end(end)
    , m_tolerance(tolerance)
{
    // A mass of zero or less becomes 1, which keeps the divisions by 2 * m finite.
    const double m = spring.mass > 0 ? spring.mass : 1.0;
    const double c = spring.damping;
    const double k = spring.stiffness;
    // For the application spring 34 * 34 - 4 * 520 = -924, so it is under-damped, with decay -17
    // and angular frequency about 15.2.
    const double disc = c * c - 4 * m * k;
    const double distance = start - end;
    if (disc == 0) {
        m_kind = Kind::Critical;
        m_r1 = -c / (2 * m);
        m_c1 = distance;
        m_c2 = velocity - m_r1 * distance;
    } else if (disc > 0) {
        m_kind = Kind::Over;
        m_r1 = (-c - std::sqrt(disc)) / (2 * m);
        m_r2 = (-c + std::sqrt(disc)) / (2 * m);
        m_c2 = (velocity - m_r1 * distance) / (m_r2 - m_r1);
        m_c1 = distance - m_c2;
    } else {
        m_kind = Kind::Under;
        m_r1 = -c / (2 * m); // decay
        m_r2 = std::sqrt(-disc) / (2 * m); // angular frequency
        m_c1 = distance;
        m_c2 = (velocity - m_r1 * distance) / m_r2;
    }
}

double SpringSimulation::x(double t) const
{
    switch (m_kind) {
    case Kind::Critical:
        return m_end + (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Kind::Over:
        return m_end + m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Kind::Under:
        break;
    }
    return m_end + std::exp(m_r1 * t) * (m_c1 * std::cos(m_r2 * t) + m_c2 * std::sin(m_r2 * t));
}

double SpringSimulation::dx(double t) const
{
    switch (m_kind) {
    case Kind::Critical: {
        const double e = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * e + m_c2 * e;
    }
    case Kind::Over:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Kind::Under:
        break;
    }
    const double e = std::exp(m_r1 * t);
    const double w = m_r2;
    const double cosine = std::cos(w * t);
    const double sine = std::sin(w * t);
    return e * (m_c2 * w * cosine - m_c1 * w * sine) + m_r1 * e * (m_c2 * sine + m_c1 * cosine);
}

bool SpringSimulation::isDone(double t) const
{
    // Position alone would report rest while the spring swings through the end at speed.
    return std::abs(x(t) - m_end) < m_tolerance && std::abs(dx(t)) < m_tolerance;
}

SpringSimulation makeSpring(SpringDescription spring, double from, double to, double velocity)
{
    return SpringSimulation(spring, from, to, velocity);
}

} // namespace navro::ui
