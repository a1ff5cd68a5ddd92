#pragma once

#include <QEasingCurve>
#include <QObject>
#include <functional>

namespace navro::ui {

// A value that moves to a target over a fixed duration on the kit's animation clock, calling
// onChange every frame while it moves and onFinished once it arrives. A new target starts from
// the current value.
class Tween : public QObject
{
    Q_OBJECT
public:
    Tween(double start, int durationMs, QEasingCurve curve, QObject *owner,
        std::function<void()> onChange);
    ~Tween() override;

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const { return m_ticker != 0; }
    void animateTo(double target);
    // Jumps to from, then moves to target (a run that always starts at the same place).
    void run(double from, double target);
    void setValue(double value);
    // Stops where it is, without arriving.
    void stop();
    void setDuration(int durationMs) { m_duration = durationMs; }
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

private:
    void tick(qint64 now);

    double m_value;
    double m_from;
    double m_to;
    int m_duration;
    QEasingCurve m_curve;
    std::function<void()> m_onChange;
    std::function<void()> m_onFinished;
    qint64 m_startedAt = 0;
    quint64 m_ticker = 0;
};

// The ease-out cubic curve and the ease-in-out curve of the kit's motion.
QEasingCurve easeOutCubic();
QEasingCurve easeInOut();

} // namespace navro::ui
