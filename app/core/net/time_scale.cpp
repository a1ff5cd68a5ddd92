/*
 * Keeps one process-wide factor and multiplies durations by it, rounding to whole milliseconds.
 */
#include "app/core/net/time_scale.h"

#include <cmath>

namespace navro::net {

namespace {
double g_scale = 1.0;
}

double timeScale()
{
    return g_scale;
}

void setTimeScale(double scale)
{
    // Zero, negative and NaN scales fall back to 1.0.
    g_scale = scale > 0 ? scale : 1.0;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    if (g_scale == 1.0)
        return duration;
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(std::llround(duration.count() * g_scale)));
}

} // namespace navro::net
