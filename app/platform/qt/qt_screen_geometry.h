#pragma once

#include "app/platform/screen_geometry.h"

namespace navro::platform {

// Screen geometry from QGuiApplication's screens and QCursor.
class QtScreenGeometry : public ScreenGeometry
{
public:
    QPoint cursorScreenPoint() const override;
    Display primaryDisplay() const override;
    QList<Display> allDisplays() const override;
};

} // namespace navro::platform
