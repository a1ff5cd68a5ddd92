#include "host/start_warm_up.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <dlfcn.h>
#endif

namespace navro::host {

StartWarmUp::StartWarmUp()
{
    using Init = int (*)();
    Init readFontConfiguration = nullptr;
#ifdef Q_OS_LINUX
    // The font configuration's own initialisation, looked up in the font library the GUI module
    // brought in; nothing when the platform draws text without it.
    readFontConfiguration = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
#endif
    m_readsFontConfiguration = readFontConfiguration != nullptr;
    m_thread = std::thread([this, readFontConfiguration] { run(readFontConfiguration); });
}

StartWarmUp::~StartWarmUp()
{
    finish();
}

void StartWarmUp::continueWithApplicationObject()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_next != Next::waiting || !QGuiApplication::instance())
            return;
        m_next = Next::applicationObject;
    }
    m_changed.notify_one();
#ifdef Q_OS_LINUX
    // Connecting is mostly waiting for the bus; the font thread has its own step to do now.
    m_sessionBus = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

void StartWarmUp::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_next == Next::waiting)
            m_next = Next::end;
    }
    m_changed.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    if (m_sessionBus.joinable())
        m_sessionBus.join();
}

void StartWarmUp::run(int (*readFontConfiguration)())
{
    // Step 1 uses nothing of Qt's but loading a module (whose set-up, made for loading on any
    // thread, registers its resources and a thread storage), so it cannot race the application
    // object's set-up.
    if (readFontConfiguration)
        readFontConfiguration();
#ifdef Q_OS_LINUX
    // The network module the application library links, with what it brings (GSS-API and
    // Kerberos, the proxy resolver), is mapped and relocated here; the library's own load finds
    // it loaded. It stays loaded, as it would with the library.
    dlopen("libQt6Network.so.6", RTLD_LAZY | RTLD_LOCAL);
#endif
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_next != Next::waiting; });
        if (m_next == Next::end)
            return;
    }
    // Step 2: the font list, then the application font's engine, which asks for its fallback
    // fonts. The engine itself belongs to this thread and goes with it.
    QFontDatabase::families();
    QFontMetrics(QGuiApplication::font()).height();
}

} // namespace navro::host
