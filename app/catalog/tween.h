#pragma once

#include <QEasingCurve>
#include <QObject>
#include <functional>

namespace navro {

// A value that moves to a target over a fixed duration on the kit's animation clock, calling
// onChange every frame while it moves. A new target starts from the current value.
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
    void setValue(double value);
    void setDuration(int durationMs) { m_duration = durationMs; }

private:
    void tick(qint64 now);

    double m_value;
    double m_from;
    double m_to;
    int m_duration;
    QEasingCurve m_curve;
    std::function<void()> m_onChange;
    qint64 m_startedAt = 0;
    quint64 m_ticker = 0;
};

// The ease-out cubic curve (0.215, 0.61, 0.355, 1.0) and the ease-in-out (0.42, 0, 0.58, 1).
QEasingCurve easeOutCubic();
QEasingCurve easeInOut();

} // namespace navro
