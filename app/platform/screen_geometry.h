#pragma once

#include "app/platform/plugin.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace navro::platform {

// One display: its whole area and the part windows may use (without task bars), in logical
// pixels of the virtual desktop.
struct Display
{
    QString id;
    QString name;
    QRect bounds;
    QRect visibleArea;
    double scaleFactor = 1.0;
};

class ScreenGeometry : public Plugin
{
public:
    virtual QPoint cursorScreenPoint() const = 0;
    virtual Display primaryDisplay() const = 0;
    virtual QList<Display> allDisplays() const = 0;
};

} // namespace navro::platform
