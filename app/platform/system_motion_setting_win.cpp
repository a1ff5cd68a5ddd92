// Windows: the system's client-area animation setting (Settings > Accessibility > Visual effects >
// Animation effects).
#include "app/platform/system_motion_setting.h"

#include <windows.h>

namespace navro::platform {

SystemMotionSetting::SystemMotionSetting(QObject *parent)
    : QObject(parent)
{ }

SystemMotionSetting::~SystemMotionSetting() = default;

void SystemMotionSetting::start()
{
    if (m_started)
        return;
    m_started = true;
    BOOL enabled = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0))
        apply(enabled != FALSE);
}

void SystemMotionSetting::onPortalSettingChanged(const QDBusMessage &) { }

} // namespace navro::platform
