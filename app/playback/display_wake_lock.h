#pragma once

#include <QObject>

namespace navro {

// Keeps the display awake while a video plays: on Windows through SetThreadExecutionState, on
// Linux through the session's screen-saver inhibit call (org.freedesktop.ScreenSaver) when the
// session offers it; elsewhere nothing.
class DisplayWakeLock : public QObject
{
    Q_OBJECT
public:
    static DisplayWakeLock &instance();
    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    DisplayWakeLock();
    bool m_active = false;
    quint32 m_cookie = 0;
};

} // namespace navro
