#pragma once

#include <QColor>
#include <QEasingCurve>

class QPainter;
class QPixmap;
class QRectF;

namespace navro::ui {

// Where a page is drawn during a route transition: a horizontal shift, a scale about its centre
// and a darkening scrim over it.
struct PageTransform
{
    double dx = 0.0;
    double scale = 1.0;
    double scrimOpacity = 0.0;

    bool isIdentity() const { return dx == 0.0 && scale == 1.0 && scrimOpacity == 0.0; }
};

// The transition every pushed page shares: the new page slides in from 6 % of its width to the
// right while growing from 98 %; the page underneath moves 2.5 % of the window width to the
// left, shrinks to 98.5 % and darkens by 45 %. Reduced motion keeps the durations and switches
// to an ease-out curve.
class PageTransition
{
public:
    static QEasingCurve curve(bool reduced);
    // The route's own page for its animation value (0..1).
    static PageTransform incoming(double animation, double pageWidth, bool reduced);
    // The page under it, for the covering route's animation value (0 uncovered, 1 covered).
    static PageTransform covered(double coverProgress, double screenWidth, bool reduced);
    static void paint(QPainter &painter, const QRectF &area, const QPixmap &snapshot,
        const PageTransform &transform, const QColor &scrimColour);
};

} // namespace navro::ui
