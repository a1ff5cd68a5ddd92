#pragma once

#include <QObject>
#include <optional>

namespace navro::platform {
class SystemMotionSetting;
}

namespace navro::ui {

// The reduced-motion setting. Every animated piece of the kit reads animationsEnabled(); spring
// values jump to their targets when it is false, route transitions keep their durations and use
// an ease-out curve. It follows the desktop's own animation setting once followPlatform() has
// started reading it (after the first frame, so the start pays nothing for it). The environment
// overrides the desktop: NAVRO_REDUCED_MOTION=1 (or true) disables animations, 0 (or false)
// enables them. The shell or a test may change it at run time; changes are announced.
class MotionSettings : public QObject
{
    Q_OBJECT
public:
    static MotionSettings &instance();

    // `environmentOverride`: what NAVRO_REDUCED_MOTION asks for (instance() reads it); none lets
    // the desktop decide.
    explicit MotionSettings(std::optional<bool> environmentOverride, QObject *parent = nullptr);
    ~MotionSettings() override;

    // The override NAVRO_REDUCED_MOTION asks for: true to enable animations, false to disable
    // them, none when it is unset or says neither.
    static std::optional<bool> environmentOverride();

    bool animationsEnabled() const { return m_enabled; }
    void setAnimationsEnabled(bool enabled);

    // Starts following the desktop's animation setting (once; without waiting). Without effect
    // while the environment overrides it.
    void followPlatform();

signals:
    void animationsEnabledChanged(bool enabled);

private:
    void onPlatformChanged(bool enabled);

    std::optional<bool> m_override;
    bool m_enabled = true;
    platform::SystemMotionSetting *m_platform = nullptr;
};

// True unless reduced motion is asked for.
bool animationsEnabled();

// x clamped to 0..1.
double clampUnit(double x);

} // namespace navro::ui
