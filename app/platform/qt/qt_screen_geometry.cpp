/*
 * Copies what Qt knows about the screens and the cursor into plain Display values. They are
 * snapshots: a later change of resolution or a removed screen shows up only in a new call.
 */
#include "app/platform/qt/qt_screen_geometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace navro::platform {

namespace {

Display displayOf(const QScreen *screen)
{
    Display display;
    // Qt has no primary screen when none is connected; the caller then gets a Display with its
    // initial values.
    if (!screen)
        return display;
    display.id = screen->name();
    // The model can be empty on some systems; the screen's name then stands in.
    display.name = screen->model().isEmpty() ? screen->name() : screen->model();
    display.bounds = screen->geometry();
    // Leaves out areas the desktop reserves, such as a taskbar, where the window system reports
    // them.
    display.visibleArea = screen->availableGeometry();
    display.scaleFactor = screen->devicePixelRatio();
    return display;
}

} // namespace

QPoint QtScreenGeometry::cursorScreenPoint() const
{
    return QCursor::pos();
}

Display QtScreenGeometry::primaryDisplay() const
{
    return displayOf(QGuiApplication::primaryScreen());
}

QList<Display> QtScreenGeometry::allDisplays() const
{
    QList<Display> displays;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        displays.append(displayOf(screen));
    return displays;
}

} // namespace navro::platform
