#pragma once

#include "app/ui/repeating_animation_widget.h"

#include <QColor>

namespace navro::ui {

// A loading surface in the base colour with a soft highlight band sweeping across it every
// 1.4 s (base #141418, highlight #22222A unless given), clipped to a corner radius.
class ShimmerEffect : public RepeatingAnimationWidget
{
    Q_OBJECT
public:
    explicit ShimmerEffect(QWidget *parent = nullptr, QColor base = QColor(0x14, 0x14, 0x18),
        QColor highlight = QColor(0x22, 0x22, 0x2A), double radius = 0.0);
    void setRadius(double radius)
    {
        m_radius = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_base;
    QColor m_highlight;
    double m_radius;
};

} // namespace navro::ui
