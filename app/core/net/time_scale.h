#pragma once

#include <chrono>

namespace navro::net {

// Scale applied to every network deadline, the connection limit and the retry waits of the core
// services. The application always runs at 1.0; tests shrink it so that time-outs and back-off
// waits take milliseconds while the reported limits keep their nominal values.
double timeScale();
void setTimeScale(double scale);
std::chrono::milliseconds scaled(std::chrono::milliseconds duration);

} // namespace navro::net
