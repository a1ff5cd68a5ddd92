#pragma once

#include "app/ui/repeating_animation_widget.h"
#include "app/ui/style.h"

#include <QColor>

namespace navro::ui {

// A loading surface in the base colour with a soft highlight band sweeping across it every
// 1.4 s (the kit's shimmer colours unless given), clipped to a corner radius.
class ShimmerEffect : public RepeatingAnimationWidget
{
    Q_OBJECT
public:
    explicit ShimmerEffect(QWidget *parent = nullptr, QColor base = style::shimmerBase,
        QColor highlight = style::shimmerHighlight, double radius = 0.0);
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
