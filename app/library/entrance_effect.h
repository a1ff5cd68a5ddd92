#pragma once

#include <QEasingCurve>
#include <QGraphicsEffect>

namespace navro::library {

// Brings a widget in: it scales from `fromScale` to 1 about its centre over `scaleMs` along
// `curve` and fades in over `fadeMs`, on the kit's clock; then the effect removes itself. With
// animations off the widget shows at once.
class EntranceEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    EntranceEffect(QWidget *target, double fromScale, int scaleMs, int fadeMs, QEasingCurve curve);

    // The curve of dialogs that spring open: cubic (0.175, 0.885, 0.32, 1.275).
    static QEasingCurve backOut();

    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    void tick(qint64 now);

    double m_fromScale;
    int m_scaleMs;
    int m_fadeMs;
    QEasingCurve m_curve;
    qint64 m_start = 0;
    quint64 m_ticker = 0;
    double m_scale;
    double m_opacity = 0.0;
};

} // namespace navro::library
