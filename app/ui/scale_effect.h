#pragma once

#include <QGraphicsEffect>

namespace navro::ui {

// Draws a widget (with its children) scaled about its centre or its top centre. Disabled at
// scale 1, so a widget at rest costs nothing extra.
class ScaleEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    enum class Origin { Centre, TopCentre };

    explicit ScaleEffect(QObject *parent = nullptr, Origin origin = Origin::Centre);
    double scale() const { return m_scale; }
    void setScale(double scale);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    double m_scale = 1.0;
    Origin m_origin;
};

} // namespace navro::ui
