/*
 * Draws a glyph by mapping the caller's box onto a 24 x 24 grid and then running the strokes of
 * the chosen case in grid units. One round pen serves all the cases; the fill is off at first, and
 * a case that needs a solid part turns it on after its outlines are drawn. The painter's state is
 * saved before and restored after, so the transform, pen and brush do not leak into the caller's
 * painting.
 */
#include "app/shell/shell_icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace navro::shell {

namespace {

// The dome, sides and flared base as one closed path, so it can be stroked for the plain bell and
// filled for the ringing one. The clapper is a separate line drawn by the caller.
QPainterPath bellPath()
{
    QPainterPath p;
    p.moveTo(6, 17);
    p.lineTo(6, 11);
    p.cubicTo(6, 7.5, 8.5, 5, 12, 5);
    p.cubicTo(15.5, 5, 18, 7.5, 18, 11);
    p.lineTo(18, 17);
    p.lineTo(19.5, 18);
    p.lineTo(4.5, 18);
    p.closeSubpath();
    return p;
}

QPainterPath gearPath()
{
    QPainterPath p;
    const QPointF c(12, 12);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = M_PI * 2 * i / (teeth * 2);
        const double a2 = M_PI * 2 * (i + 1) / (teeth * 2);
        const double r = (i % 2 == 0) ? 8.6 : 6.6;
        const QPointF p1 = c + QPointF(qCos(a) * r, qSin(a) * r);
        const QPointF p2 = c + QPointF(qCos(a2) * r, qSin(a2) * r);
        if (i == 0)
            p.moveTo(p1);
        else
            p.lineTo(p1);
        p.lineTo(p2);
    }
    p.closeSubpath();
    return p;
}

} // namespace

void ShellIconPainter::paint(
    QPainter &painter, ShellIcon icon, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen is scaled along with the shape: in a 20 px box the 1.9 stroke comes out about 1.6 px
    // wide. A box that is not square stretches the glyph.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (icon) {
    case ShellIcon::Home: {
        QPainterPath p;
        p.moveTo(4, 11);
        p.lineTo(12, 4.5);
        p.lineTo(20, 11);
        painter.drawPath(p);
        // The walls and door are one open path; the roof closes it at the top. At x = 6 the roof
        // line is at y = 9.4, so the wall starts just under it at 9.5.
        QPainterPath body;
        body.moveTo(6, 9.5);
        body.lineTo(6, 19.5);
        body.lineTo(10, 19.5);
        body.lineTo(10, 14.5);
        body.lineTo(14, 14.5);
        body.lineTo(14, 19.5);
        body.lineTo(18, 19.5);
        body.lineTo(18, 9.5);
        painter.drawPath(body);
        break;
    }
    case ShellIcon::Explore: {
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath needle;
        needle.moveTo(15.5, 8.5);
        needle.lineTo(13.4, 13.4);
        needle.lineTo(8.5, 15.5);
        needle.lineTo(10.6, 10.6);
        needle.closeSubpath();
        // Set after the circle is drawn, so the needle is solid and the ring stays hollow.
        painter.setBrush(colour);
        painter.drawPath(needle);
        break;
    }
    case ShellIcon::Book: {
        QPainterPath p;
        p.moveTo(12, 7);
        p.cubicTo(10, 5.5, 7, 5, 3.5, 5.5);
        p.lineTo(3.5, 18);
        p.cubicTo(7, 17.5, 10, 18, 12, 19.5);
        p.cubicTo(14, 18, 17, 17.5, 20.5, 18);
        p.lineTo(20.5, 5.5);
        p.cubicTo(17, 5, 14, 5.5, 12, 7);
        // Back at the top of the fold, the same path adds the spine.
        p.lineTo(12, 19.5);
        painter.drawPath(p);
        break;
    }
    case ShellIcon::Forum: {
        QPainterPath a;
        a.addRoundedRect(QRectF(3, 4, 12.5, 9.5), 2.5, 2.5);
        painter.drawPath(a);
        painter.drawLine(QPointF(6, 13.5), QPointF(5, 16.5));
        // The second bubble is left open where the first one lies over it: it starts to the right
        // of the first bubble's edge (x = 15.5) and ends below its lower edge (y = 13.5).
        QPainterPath b;
        b.moveTo(18.5, 8);
        b.lineTo(19.5, 8);
        b.cubicTo(20.4, 8, 21, 8.6, 21, 9.5);
        b.lineTo(21, 15.5);
        b.cubicTo(21, 16.4, 20.4, 17, 19.5, 17);
        b.lineTo(19, 17);
        b.lineTo(19.5, 20);
        b.lineTo(15.5, 17);
        b.lineTo(10, 17);
        b.cubicTo(9.1, 17, 8.5, 16.4, 8.5, 15.5);
        painter.drawPath(b);
        break;
    }
    case ShellIcon::BellOutline:
        painter.drawPath(bellPath());
        painter.drawLine(QPointF(10.5, 20.5), QPointF(13.5, 20.5));
        break;
    case ShellIcon::BellRinging:
        painter.setBrush(colour);
        painter.drawPath(bellPath());
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(10.5, 20.5), QPointF(13.5, 20.5));
        // Qt takes arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // left arc covers 100 to 180 degrees and the right one 0 to 80, which mirrors it.
        painter.drawArc(QRectF(1.5, 3.5, 7, 9), 100 * 16, 80 * 16);
        painter.drawArc(QRectF(15.5, 3.5, 7, 9), 0, 80 * 16);
        break;
    case ShellIcon::Download:
        painter.drawLine(QPointF(12, 4), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        painter.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
        break;
    case ShellIcon::MovieFilter: {
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 14), 2, 2);
        painter.drawLine(QPointF(3.5, 9), QPointF(20.5, 9));
        // The slanted stripes of the top strip lean 1.5 units to the left on the way down, as from
        // (7, 5) to (5.5, 9).
        for (double x : {7.0, 11.5, 16.0})
            painter.drawLine(QPointF(x, 5), QPointF(x - 1.5, 9));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 14), 1.6, 1.6);
        break;
    }
    case ShellIcon::History:
        // The negative span runs clockwise from 200 degrees for 310, leaving a gap of 50 degrees
        // at the lower left.
        painter.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -310 * 16);
        painter.drawPolyline(QPolygonF({QPointF(3.2, 7.5), QPointF(4.5, 11), QPointF(8, 9.8)}));
        painter.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12), QPointF(15, 14)}));
        break;
    case ShellIcon::HeartOutline: {
        QPainterPath p;
        // The right half mirrors the left about x = 12; the halves meet at the tip (12, 19.5) and
        // the notch (12, 8).
        p.moveTo(12, 19.5);
        p.cubicTo(5, 14.5, 3, 11.5, 3.5, 8.5);
        p.cubicTo(4, 5.5, 8.5, 4, 12, 8);
        p.cubicTo(15.5, 4, 20, 5.5, 20.5, 8.5);
        p.cubicTo(21, 11.5, 19, 14.5, 12, 19.5);
        painter.drawPath(p);
        break;
    }
    case ShellIcon::Collections:
        painter.drawRoundedRect(QRectF(7, 3.5, 13.5, 13.5), 2, 2);
        // Just the left and lower edges of the sheet behind show.
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(3.5, 20.5), QPointF(17, 20.5)}));
        painter.drawPolyline(QPolygonF({QPointF(11.5, 3.5), QPointF(11.5, 10.5),
            QPointF(13.75, 8.8), QPointF(16, 10.5), QPointF(16, 3.5)}));
        break;
    case ShellIcon::AddToQueue:
        painter.drawRoundedRect(QRectF(3, 4.5, 18, 12.5), 2, 2);
        painter.drawLine(QPointF(8, 20), QPointF(16, 20));
        // The plus is centred on the screen's middle (12, 10.75), with arms of 3.25 units.
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 14));
        painter.drawLine(QPointF(8.75, 10.75), QPointF(15.25, 10.75));
        break;
    case ShellIcon::Settings:
        painter.drawPath(gearPath());
        painter.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        break;
    case ShellIcon::Help: {
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath q;
        q.moveTo(9.6, 9.6);
        q.cubicTo(9.6, 6.8, 14.6, 6.8, 14.6, 9.7);
        q.cubicTo(14.6, 11.6, 12, 11.6, 12, 13.8);
        painter.drawPath(q);
        painter.setBrush(colour);
        // The outline is stroked too, so the dot's radius is 0.6 plus half the pen, 1.55 units.
        painter.drawEllipse(QPointF(12, 16.8), 0.6, 0.6);
        break;
    }
    case ShellIcon::ReportProblem: {
        QPainterPath t;
        t.moveTo(12, 3.8);
        t.lineTo(21, 19.5);
        t.lineTo(3, 19.5);
        t.closeSubpath();
        painter.drawPath(t);
        painter.drawLine(QPointF(12, 9.5), QPointF(12, 13.8));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 16.6), 0.6, 0.6);
        break;
    }
    case ShellIcon::ChevronRight:
        painter.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    case ShellIcon::Close:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    }
    painter.restore();
}

} // namespace navro::shell
