#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace navro::host {

// Work the window does not wait for but its first frame does, done on a thread of its own while
// the main thread makes the application object, loads the application library and builds the
// shell. Two steps:
//  1. From the start (no Qt yet): the platform's font configuration is read (once per process;
//     the first text laid out would otherwise wait for it); on Linux the network module the
//     application library links is then loaded, with the libraries it brings.
//  2. Once the application object exists (continueWithApplicationObject): Qt's list of the
//     installed fonts and the fallback fonts of the application font are built. Both are shared
//     by every thread; the main thread finds them made when it lays out the shell's first text.
//     On Linux a second thread connects to the session bus meanwhile: the first widget that
//     tells the accessibility bridge about itself would otherwise wait on the main thread for
//     that connection (and the desktop's settings are read over it).
// The threads do what the main thread would do anyway and do not change what it finds.
// finish() (and the destructor) waits for them; it must run before the application object goes.
class StartWarmUp
{
public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Whether the platform's font configuration was found to read ahead.
    bool readsFontConfiguration() const { return m_readsFontConfiguration; }

    // Step 2; call on the main thread once the application object exists.
    void continueWithApplicationObject();
    // Ends the threads: after step 2 if it was asked for, right after step 1 otherwise.
    void finish();

private:
    enum class Next { waiting, applicationObject, end };

    void run(int (*readFontConfiguration)());

    bool m_readsFontConfiguration = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Next m_next = Next::waiting;
    std::thread m_thread;
    std::thread m_sessionBus;
};

} // namespace navro::host
