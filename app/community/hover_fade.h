#pragma once

#include <QEasingCurve>
#include <QObject>
#include <functional>

namespace navro::community {

// A 0..1 value that moves to its target over a fixed time on the kit's animation clock (for
// hover highlights and selection fades), calling onChange every frame while it moves.
class HoverFade : public QObject
{
    Q_OBJECT
public:
    HoverFade(int durationMs, QObject *owner, std::function<void()> onChange,
        QEasingCurve curve = QEasingCurve::InOutCubic);
    ~HoverFade() override;

    double value() const { return m_value; }
    void animateTo(double target);
    void setValue(double value);

private:
    void tick(qint64 now);

    int m_duration;
    QEasingCurve m_curve;
    std::function<void()> m_onChange;
    double m_value = 0.0;
    double m_from = 0.0;
    double m_to = 0.0;
    qint64 m_start = 0;
    quint64 m_ticker = 0;
};

} // namespace navro::community
