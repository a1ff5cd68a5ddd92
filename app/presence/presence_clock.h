#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

namespace navro::presence {

// A running timer of a PresenceClock; destroying it cancels it.
class PresenceTimer
{
public:
    virtual ~PresenceTimer() = default;
};

// Time and timers for the rich-presence and status code, so that tests can drive time by hand.
class PresenceClock
{
public:
    virtual ~PresenceClock() = default;

    // The current wall-clock time in microseconds since the Unix epoch.
    virtual qint64 nowMicros() const = 0;
    // Calls `fire` on the UI thread after `delay`, once or (repeating) every `delay`, until the
    // returned timer is destroyed. `fire` may destroy its own timer.
    virtual std::unique_ptr<PresenceTimer> startTimer(
        std::chrono::milliseconds delay, bool repeating, std::function<void()> fire)
        = 0;

    // The process's real clock (QDateTime and QTimer).
    static PresenceClock &system();
};

} // namespace navro::presence
