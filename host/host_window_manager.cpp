#include "host/host_window_manager.h"

#include "host/host_window.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QWindow>

namespace navro::host {

HostWindowManager::HostWindowManager(HostWindow *window)
    : m_window(window)
{
    if (window) {
        m_lastStates = window->windowState();
        window->installEventFilter(this);
    }
}

QCoro::Task<void> HostWindowManager::ensureInitialized()
{
    // The window exists before the application starts; nothing is left to prepare.
    co_return;
}

QCoro::Task<void> HostWindowManager::waitUntilReadyToShow()
{
    if (!m_window || m_window->isReadyToShow())
        co_return;
    // The application sets the hidden window up and shows it itself (show()), so the first
    // frame on screen is the one with its options applied.
    m_window->holdFirstShow();
    co_await qCoro(m_window.data(), &HostWindow::readyToShow);
}

void HostWindowManager::setRootView(QWidget *view)
{
    if (m_window)
        m_window->setContent(view);
}

namespace {

// `flags` with `flag` set or cleared. A window type (a tool window) replaces the type and, cleared,
// gives back a plain window: clearing its bits alone would also clear the bit that makes the
// widget a window at all. Hints are set or cleared as they are.
Qt::WindowFlags withFlag(Qt::WindowFlags flags, Qt::WindowType flag, bool on)
{
    if (!(flag & Qt::WindowType_Mask)) {
        flags.setFlag(flag, on);
        return flags;
    }
    const Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
    if (on)
        return hints | flag;
    return (flags & Qt::WindowType_Mask) == flag ? hints | Qt::Window : flags;
}

} // namespace

void HostWindowManager::setFlag(Qt::WindowType flag, bool on)
{
    if (!m_window)
        return;
    const Qt::WindowFlags flags = withFlag(m_window->windowFlags(), flag, on);
    if (flags == m_window->windowFlags())
        return;
    QWindow *handle = m_window->windowHandle();
    if (!m_window->isVisible() && handle && handle->handle()) {
        // The native window is made and still hidden (the host makes it before the application
        // sets it up): its flags change in place. Through the widget, Qt would destroy it and
        // make it anew when next needed (its icon, its image and a round of window-system
        // requests again) before the first frame.
        m_window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlags(flags);
    if (wasVisible)
        m_window->show(); // changing flags hides a top-level window
}

void HostWindowManager::setTitleBarStyle(platform::TitleBarStyle style)
{
    setFlag(Qt::FramelessWindowHint, style == platform::TitleBarStyle::Hidden);
}

void HostWindowManager::setFullScreen(bool fullScreen)
{
    if (!m_window)
        return;
    if (fullScreen)
        m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
    else
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
}

bool HostWindowManager::isFullScreen() const
{
    return m_window && m_window->isFullScreen();
}

bool HostWindowManager::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

bool HostWindowManager::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

void HostWindowManager::maximize()
{
    if (m_window)
        m_window->setWindowState(
            (m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void HostWindowManager::unmaximize()
{
    if (m_window)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
}

void HostWindowManager::minimize()
{
    if (m_window)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
}

void HostWindowManager::restore()
{
    if (!m_window)
        return;
    m_window->setWindowState(
        m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (m_window->isVisible())
        m_window->showNormal();
}

QRect HostWindowManager::bounds() const
{
    return m_window ? m_window->frameGeometry() : QRect();
}

void HostWindowManager::setBounds(const QRect &bounds)
{
    if (!m_window)
        return;
    // The bounds are the frame's; the widget's geometry excludes the frame.
    const QRect frame = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    m_window->setGeometry(bounds.marginsRemoved(margins));
}

void HostWindowManager::setMinimumSize(const QSize &size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

void HostWindowManager::setBackgroundColor(const QColor &color)
{
    if (m_window)
        m_window->setBackgroundColor(color);
}

void HostWindowManager::setSkipTaskbar(bool skip)
{
    // A tool window is left out of the task bar.
    setFlag(Qt::Tool, skip);
}

void HostWindowManager::setAlwaysOnTop(bool onTop)
{
    setFlag(Qt::WindowStaysOnTopHint, onTop);
}

QString HostWindowManager::title() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void HostWindowManager::setTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

bool HostWindowManager::isVisible() const
{
    return m_window && m_window->isVisible();
}

void HostWindowManager::show()
{
    if (m_window)
        m_window->show();
}

void HostWindowManager::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

void HostWindowManager::close()
{
    if (m_window)
        m_window->close();
}

void HostWindowManager::startDragging()
{
    if (m_window && m_window->windowHandle())
        m_window->windowHandle()->startSystemMove();
}

bool HostWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates states = m_window->windowState();
            const Qt::WindowStates changed = states ^ m_lastStates;
            m_lastStates = states;
            if (changed & Qt::WindowFullScreen)
                emit fullScreenChanged(states & Qt::WindowFullScreen);
            if (changed & Qt::WindowMaximized)
                emit maximizedChanged(states & Qt::WindowMaximized);
            if (changed & Qt::WindowMinimized)
                emit minimizedChanged(states & Qt::WindowMinimized);
        } else if (event->type() == QEvent::WindowActivate) {
            emit focusChanged(true);
        } else if (event->type() == QEvent::WindowDeactivate) {
            emit focusChanged(false);
        }
    }
    return platform::WindowManager::eventFilter(watched, event);
}

} // namespace navro::host
