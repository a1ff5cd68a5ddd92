#pragma once

namespace navro::ui {

// Mass, stiffness and damping of a spring.
struct SpringDescription
{
    double mass = 1.0;
    double stiffness = 520.0;
    double damping = 34.0;

    bool operator==(const SpringDescription &) const = default;
};

// The application spring (mass 1, stiffness 520, damping 34; under-damped, ratio about 0.75).
inline constexpr SpringDescription appSpring {1.0, 520.0, 34.0};

// A damped spring moving from a start value (with a start velocity) to come to rest at an end
// value; positions and velocities are given in closed form for any time in seconds.
class SpringSimulation
{
public:
    SpringSimulation(SpringDescription spring, double start, double end, double velocity,
        double tolerance = 0.001);

    double x(double seconds) const;
    double dx(double seconds) const;
    // At rest: within the tolerance (exclusive) of the end, and slower than the tolerance.
    bool isDone(double seconds) const;
    double end() const { return m_end; }

private:
    enum class Kind { Critical, Under, Over };
    Kind m_kind;
    double m_end;
    double m_tolerance;
    double m_r1 = 0, m_r2 = 0; // decay rates (over/critical), or r1 = decay, r2 = angular (under)
    double m_c1 = 0, m_c2 = 0;
};

// A spring simulation from `from` (moving at velocity) to rest at `to`.
SpringSimulation makeSpring(SpringDescription spring, double from, double to, double velocity);

} // namespace navro::ui
