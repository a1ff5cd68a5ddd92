/*
 * Paints one rounded box whose opacity is computed from the animation phase at each paint, so no
 * opacity is stored.
 */
#include "app/ui/skeleton_box.h"

#include "app/ui/motion_settings.h"
#include "app/ui/style.h"

#include <QEasingCurve>
#include <QPainter>
#include <algorithm>

namespace navro::ui {

SkeletonBox::SkeletonBox(double width, double height, double radius, QWidget *parent)
    : RepeatingAnimationWidget(2200, parent)
    , m_radius(std::max(0.0, radius))
{
    setFixedSize(std::max(0, qRound(width)), std::max(0, qRound(height)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double SkeletonBox::pulseOpacity(double phase, double maxOpacity)
{
    // Folds a full period into a rise and a fall. Phases 0.25 and 0.75 both give 0.5, which the
    // symmetric curve leaves at 0.5; with a maximum of 0.7 the opacity is then 0.35 + 0.35 * 0.5 =
    // 0.525.
    const double half = phase < 0.5 ? phase * 2 : (1.0 - phase) * 2;
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
    return 0.35 + (maxOpacity - 0.35) * curve.valueForProgress(std::clamp(half, 0.0, 1.0));
}

double SkeletonBox::currentOpacity() const
{
    return pulseOpacity(phase(), 0.7);
}

void SkeletonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(currentOpacity());
    p.setPen(Qt::NoPen);
    p.setBrush(style::white(10));
    p.drawRoundedRect(rect(), m_radius, m_radius);
}

} // namespace navro::ui
