#pragma once

#include <QObject>

namespace navro::ui {

// The reduced-motion setting. Every animated piece of the kit reads animationsEnabled(); spring
// values jump to their targets when it is false, route transitions keep their durations and use
// an ease-out curve. Starts from the environment (NAVRO_REDUCED_MOTION=1 disables animations);
// the shell or a test may change it at run time, and changes are announced.
class MotionSettings : public QObject
{
    Q_OBJECT
public:
    static MotionSettings &instance();

    bool animationsEnabled() const { return m_enabled; }
    void setAnimationsEnabled(bool enabled);

signals:
    void animationsEnabledChanged(bool enabled);

private:
    MotionSettings();
    bool m_enabled = true;
};

// True unless reduced motion is asked for.
bool animationsEnabled();

// x clamped to 0..1.
double clampUnit(double x);

} // namespace navro::ui
