#include "app/ui/motion_settings.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace navro::ui {

MotionSettings &MotionSettings::instance()
{
    static MotionSettings *settings = new MotionSettings();
    return *settings;
}

MotionSettings::MotionSettings()
{
    const QByteArray reduced = qgetenv("NAVRO_REDUCED_MOTION");
    m_enabled = !(reduced == "1" || reduced.toLower() == "true");
}

void MotionSettings::setAnimationsEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit animationsEnabledChanged(enabled);
}

bool animationsEnabled()
{
    return MotionSettings::instance().animationsEnabled();
}

double clampUnit(double x)
{
    if (std::isnan(x))
        return 0.0;
    return std::clamp(x, 0.0, 1.0);
}

} // namespace navro::ui
