#include "app/startup_window.h"

#include "app/platform/window_manager.h"

#include <QPointer>

namespace navro::shell {

platform::Display StartupWindow::displayAt(
    QPoint cursor, const QList<platform::Display> &displays, const platform::Display &primary)
{
    for (const platform::Display &display : displays) {
        if (display.bounds.contains(cursor))
            return display;
    }
    return primary;
}

QRect StartupWindow::workArea(const platform::Display &display)
{
    if (display.visibleArea.isValid() && !display.visibleArea.isEmpty())
        return display.visibleArea;
    return QRect(QPoint(0, 0), display.bounds.size());
}

QRect StartupWindow::centredBounds(QPoint cursor, const QList<platform::Display> &displays,
    const platform::Display &primary, QSize windowSize)
{
    const QRect area = workArea(displayAt(cursor, displays, primary));
    // A work area smaller than the window (a small display, a large scale factor) gets the window
    // at its size, so that the whole window stays on screen.
    const QSize fitted = windowSize.boundedTo(area.size());
    // Integer halves, as a window position is whole logical pixels.
    const int left = area.left() + (area.width() - fitted.width()) / 2;
    const int top = area.top() + (area.height() - fitted.height()) / 2;
    return QRect(QPoint(left, top), fitted);
}

QSize StartupWindow::fittedMinimumSize(
    QPoint cursor, const QList<platform::Display> &displays, const platform::Display &primary)
{
    return minimumSize.boundedTo(workArea(displayAt(cursor, displays, primary)).size());
}

QCoro::Task<void> StartupWindow::configure(
    platform::WindowManager &window, const platform::ScreenGeometry &screens)
{
    QPointer<platform::WindowManager> guard(&window);
    co_await window.waitUntilReadyToShow();
    if (!guard)
        co_return;
    window.setTitleBarStyle(platform::TitleBarStyle::Hidden);
    if (window.isFullScreen())
        window.setFullScreen(false);
    if (window.isMaximized())
        window.unmaximize();
    if (window.isMinimized())
        window.restore();
    const QList<platform::Display> displays = screens.allDisplays();
    const platform::Display primary = screens.primaryDisplay();
    // The window opens on the display under the cursor. With one display that is the one: asking
    // the window system where the cursor is would be a round trip before the first frame.
    const QPoint cursor
        = displays.size() > 1 ? screens.cursorScreenPoint() : primary.bounds.center();
    window.setBounds(centredBounds(cursor, displays, primary, size));
    window.setMinimumSize(fittedMinimumSize(cursor, displays, primary));
    window.setBackgroundColor(background);
    window.setSkipTaskbar(false);
    window.setTitle(title);
    co_await afterReady(window);
}

QCoro::Task<void> StartupWindow::afterReady(platform::WindowManager &window)
{
    window.maximize();
    if (window.isMinimized())
        window.restore();
    window.show();
    window.focus();
    co_return;
}

} // namespace navro::shell
