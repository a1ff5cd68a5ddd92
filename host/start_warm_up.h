#pragma once

#include <QString>
#include <thread>

namespace navro::host {

// Work the window does not wait for but the first frame does, started on threads of its own
// while the main thread makes the application object and the window: the libraries the
// application library needs and the program itself does not (so that loading it later only
// places the library itself), and the font configuration (read once per process; the first
// text laid out would otherwise wait for it). Both are what the main thread would do anyway and
// do not change what it finds. The destructor waits for the threads.
class StartWarmUp
{
public:
    explicit StartWarmUp(const QString &applicationLibrary);
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // The folder of the running program, known before the application object exists.
    static QString programDirectory();
    // The libraries an ELF shared object names as needed, in order; empty when the file cannot be
    // read as one.
    static QStringList neededLibraries(const QString &path);

private:
    std::thread m_libraries;
    std::thread m_fonts;
};

} // namespace navro::host
