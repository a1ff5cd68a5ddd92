#pragma once

#include "app/platform/screen_geometry.h"
#include "app/ui/style.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QRect>
#include <QSize>

namespace navro::platform {
class WindowManager;
}

namespace navro::shell {

// The window's set-up at start: our own title bar (the system one hidden), 1920 x 1080 centred in
// the work area of the display under the cursor, at least 960 x 540, the dark background, shown
// in the task bar, titled "Navro Zuzad"; then maximised, shown and focused. Sizes are logical
// (device-independent) pixels and never exceed the work area, whatever the scale factor. The
// options are applied while the window is still hidden, so its first frame is the maximised one.
class StartupWindow
{
public:
    static constexpr QSize size {1920, 1080};
    static constexpr QSize minimumSize {960, 540};
    static inline const QColor background = ui::style::windowBackground;
    static inline const QString title = QStringLiteral("Navro Zuzad");

    // The display containing the point, else the primary display.
    static platform::Display displayAt(
        QPoint cursor, const QList<platform::Display> &displays, const platform::Display &primary);
    // The area windows are centred in: the display's visible area, or its whole size at (0, 0)
    // when it reports none.
    static QRect workArea(const platform::Display &display);
    // The window's bounds: `windowSize` centred in the work area of the display under the cursor,
    // made as small as that work area where it is smaller.
    static QRect centredBounds(QPoint cursor, const QList<platform::Display> &displays,
        const platform::Display &primary, QSize windowSize = size);
    // `minimumSize`, made as small as the work area of the display under the cursor where it is
    // smaller.
    static QSize fittedMinimumSize(
        QPoint cursor, const QList<platform::Display> &displays, const platform::Display &primary);

    // Applies the options in order (each step after the previous one), then afterReady. A failure
    // of the window layer ends the set-up.
    static QCoro::Task<void> configure(
        platform::WindowManager &window, const platform::ScreenGeometry &screens);
    // Maximise, show (restoring a minimised window first) and focus.
    static QCoro::Task<void> afterReady(platform::WindowManager &window);
};

} // namespace navro::shell
