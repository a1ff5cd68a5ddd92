#pragma once

#include <thread>

namespace navro::host {

// Work the window does not wait for but its first frame does, started on a thread of its own
// while the main thread makes the application object and the window: reading the font
// configuration (once per process; the first text laid out would otherwise wait for it). The
// thread does what the main thread would do anyway and does not change what it finds; it uses no
// Qt, so it cannot race the application object's set-up. The destructor waits for the thread.
class StartWarmUp
{
public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Whether the platform's font configuration was found to read ahead.
    bool readsFontConfiguration() const { return m_fonts.joinable(); }

private:
    std::thread m_fonts;
};

} // namespace navro::host
