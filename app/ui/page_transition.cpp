/*
 * Works out where the two pages of a route transition are drawn, and paints a page snapshot there.
 * incoming() and covered() keep no state: each turns an animation value into a PageTransform,
 * which paint() then applies to the painter.
 */
#include "app/ui/page_transition.h"

#include "app/ui/motion_settings.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPixmap>

namespace navro::ui {

QEasingCurve PageTransition::curve(bool reduced)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    if (reduced)
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    else
        c.addCubicBezierSegment(QPointF(0.05, 0.7), QPointF(0.1, 1.0), QPointF(1.0, 1.0));
    return c;
}

PageTransform PageTransition::incoming(double animation, double pageWidth, bool reduced)
{
    const double a = clampUnit(animation);
    // The end value skips the curve, so the page lands on exactly no shift. With a width of 1000,
    // value 0 gives a shift of 60 and a scale of 0.98.
    const double c = a >= 1.0 ? 1.0 : curve(reduced).valueForProgress(a);
    PageTransform t;
    t.dx = 0.06 * pageWidth * (1.0 - c);
    t.scale = 0.98 + 0.02 * c;
    return t;
}

PageTransform PageTransition::covered(double coverProgress, double screenWidth, bool reduced)
{
    double p = clampUnit(coverProgress);
    // Without reduced motion the progress is used as it comes.
    if (reduced && p > 0.0 && p < 1.0)
        p = curve(true).valueForProgress(p);
    PageTransform t;
    if (p <= 0.0)
        return t;
    t.scrimOpacity = 0.45 * p;
    t.scale = 1.0 - 0.015 * p;
    t.dx = -0.025 * screenWidth * p;
    return t;
}

void PageTransition::paint(QPainter &painter, const QRectF &area, const QPixmap &snapshot,
    const PageTransform &transform, const QColor &scrimColour)
{
    painter.save();
    const QPointF centre = area.center();
    // The shift comes before the scale, so it stays in unscaled pixels; the two translations keep
    // the centre fixed while scaling.
    painter.translate(centre.x() + transform.dx, centre.y());
    painter.scale(transform.scale, transform.scale);
    painter.translate(-centre.x(), -centre.y());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !transform.isIdentity());
    if (!snapshot.isNull())
        painter.drawPixmap(area.topLeft(), snapshot);
    if (transform.scrimOpacity > 0.0)
        painter.fillRect(area, style::withAlphaF(scrimColour, transform.scrimOpacity));
    painter.restore();
}

} // namespace navro::ui
