/*
 * Holds a process-wide flag for animations. It starts from the environment's override, or else as
 * true; after followPlatform() the desktop's reports reach it through onPlatformChanged(), and
 * setAnimationsEnabled() announces real changes.
 */
#include "app/ui/motion_settings.h"

#include "app/platform/system_motion_setting.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace navro::ui {

MotionSettings &MotionSettings::instance()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static MotionSettings *settings = new MotionSettings(environmentOverride());
    return *settings;
}

MotionSettings::MotionSettings(std::optional<bool> environmentOverride, QObject *parent)
    : QObject(parent)
    , m_override(environmentOverride)
    , m_enabled(environmentOverride.value_or(true))
{ }

MotionSettings::~MotionSettings() = default;

std::optional<bool> MotionSettings::environmentOverride()
{
    // The variable asks for less motion, so the answer is inverted: "TRUE" gives false, and "yes"
    // gives none.
    const QByteArray reduced = qgetenv("NAVRO_REDUCED_MOTION").trimmed().toLower();
    if (reduced == "1" || reduced == "true")
        return false;
    if (reduced == "0" || reduced == "false")
        return true;
    return std::nullopt;
}

void MotionSettings::setAnimationsEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit animationsEnabledChanged(enabled);
}

void MotionSettings::followPlatform()
{
    if (m_platform || m_override)
        return;
    m_platform = new platform::SystemMotionSetting(this);
    // Connected before start(), so that a report made during it is not lost.
    connect(m_platform, &platform::SystemMotionSetting::changed, this,
        &MotionSettings::onPlatformChanged);
    m_platform->start();
}

void MotionSettings::onPlatformChanged(bool enabled)
{
    if (!m_override)
        setAnimationsEnabled(enabled);
}

bool animationsEnabled()
{
    return MotionSettings::instance().animationsEnabled();
}

double clampUnit(double x)
{
    // std::clamp() would hand a NaN through, as its comparisons are false.
    if (std::isnan(x))
        return 0.0;
    return std::clamp(x, 0.0, 1.0);
}

} // namespace navro::ui
