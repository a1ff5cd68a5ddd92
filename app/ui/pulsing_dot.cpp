/*
 * Paints a dot whose opacity follows the phase of the repeating animation.
 */
#include "app/ui/pulsing_dot.h"

#include "app/ui/skeleton_box.h"
#include "app/ui/style.h"

#include <QPainter>

namespace navro::ui {

// The period covers a whole pulse, 1400 ms in each direction.
PulsingDot::PulsingDot(QWidget *parent)
    : RepeatingAnimationWidget(2800, parent)
{
    setFixedSize(8, 8);
}

void PulsingDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(SkeletonBox::pulseOpacity(phase(), 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(style::online);
    p.drawEllipse(rect());
}

} // namespace navro::ui
