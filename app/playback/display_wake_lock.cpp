/*
 * Passes a wanted on/off state to the system as a request to keep the display on. One shared
 * object remembers the last state, so repeated calls stop early, and on Linux it keeps the cookie
 * that the later release must hand back.
 */
#include "app/playback/display_wake_lock.h"

#include <QCoreApplication>
#include <QPointer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace navro {

namespace {
QPointer<DisplayWakeLock> g_lock;
}

DisplayWakeLock::DisplayWakeLock()
    : QObject(QCoreApplication::instance())
{ }

DisplayWakeLock &DisplayWakeLock::instance()
{
    // The application object owns the lock; the QPointer becomes null when that deletes it.
    if (!g_lock)
        g_lock = new DisplayWakeLock;
    return *g_lock;
}

void DisplayWakeLock::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
#ifdef Q_OS_WIN
    // ES_CONTINUOUS holds for the calling thread, so switching on and off must happen on the same
    // thread.
    SetThreadExecutionState(active ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED) : ES_CONTINUOUS);
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid())
        return;
    if (active) {
        const QDBusReply<quint32> reply = saver.call(QStringLiteral("Inhibit"),
            QCoreApplication::applicationName(), QStringLiteral("Playing a video"));
        if (reply.isValid())
            m_cookie = reply.value();
    } else if (m_cookie) {
        saver.call(QStringLiteral("UnInhibit"), m_cookie);
        m_cookie = 0;
    }
#endif
}

} // namespace navro
