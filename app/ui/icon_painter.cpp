/*
 * Draws the icons as strokes and fills on a grid of 24 by 24 units. paint() saves the painter,
 * setUpGrid() maps the grid onto the middle of the box and sets a round pen and no brush, and a
 * switch draws the chosen icon. The final restore gives the caller its transform, pen and brush
 * back, so a case may change them freely. The helper functions that paint rely on that state being
 * set up first. pixmap() runs the same drawing through ui::iconPixmap().
 */
#include "app/ui/icon_painter.h"

#include "app/ui/icon_pixmap.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace navro::ui {

namespace {

// The points become one open path, so the corners get the pen's round joins, which separate lines
// would not have. An empty list gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

// The outline is closed, so it serves both bells: BellOutline strokes it and BellRinging also
// fills it. The line below the bell is left to the caller.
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
        // Sixteen steps of 22.5 degrees alternate between radius 8.6 and 6.6. Each step adds both
        // its ends at its own radius, so where two steps meet, the path jumps straight in or out
        // and makes a tooth's side. Step 0 ends near (19.9, 15.3) and step 1 starts at the same
        // angle near (18.1, 14.5).
        const double a = std::numbers::pi * 2 * i / (teeth * 2);
        const double a2 = std::numbers::pi * 2 * (i + 1) / (teeth * 2);
        const double r = (i % 2 == 0) ? 8.6 : 6.6;
        const QPointF p1 = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        const QPointF p2 = c + QPointF(std::cos(a2) * r, std::sin(a2) * r);
        if (i == 0)
            p.moveTo(p1);
        else
            p.lineTo(p1);
        p.lineTo(p2);
    }
    // The last step ends at (18.6, 12) and the first began at (20.6, 12): closing draws the one
    // side still open.
    p.closeSubpath();
    return p;
}

void paintChatBubbles(QPainter &p)
{
    // The bubble behind, seen only where the front one does not cover it.
    QPainterPath back;
    // Both bubbles are only stroked, so the front one hides nothing. This path has to stop short
    // by itself: at y 7.5, above the front's top edge at 8.5, and at x 7.5, left of its side at 9.
    // Moving the front bubble means moving these two ends.
    back.moveTo(15, 7.5);
    back.lineTo(15, 5.5);
    back.quadTo(15, 3.5, 13, 3.5);
    back.lineTo(4.5, 3.5);
    back.quadTo(2.5, 3.5, 2.5, 5.5);
    back.lineTo(2.5, 15.5);
    back.lineTo(5.5, 12.5);
    back.lineTo(7.5, 12.5);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(11, 8.5);
    front.lineTo(19.5, 8.5);
    front.quadTo(21.5, 8.5, 21.5, 10.5);
    // The right side runs on to y 20.5 and comes back to the bottom edge at 17.5, which makes the
    // tail.
    front.lineTo(21.5, 20.5);
    front.lineTo(18.5, 17.5);
    front.lineTo(11, 17.5);
    front.quadTo(9, 17.5, 9, 15.5);
    front.lineTo(9, 10.5);
    front.quadTo(9, 8.5, 11, 8.5);
    p.drawPath(front);
}

void paintTrophy(QPainter &p)
{
    QPainterPath cup;
    cup.moveTo(7, 4);
    cup.lineTo(17, 4);
    cup.lineTo(17, 9);
    cup.cubicTo(17, 12, 15, 14, 12, 14);
    cup.cubicTo(9, 14, 7, 12, 7, 9);
    cup.closeSubpath();
    p.drawPath(cup);
    QPainterPath handles;
    handles.moveTo(7, 6);
    handles.lineTo(4, 6);
    handles.lineTo(4, 8);
    handles.cubicTo(4, 10, 5.5, 11, 7.5, 11);
    // A second moveTo() keeps both handles in one path without a line between them. The right one
    // mirrors the left about x 12: each x becomes 24 - x, so 4 turns into 20.
    handles.moveTo(17, 6);
    handles.lineTo(20, 6);
    handles.lineTo(20, 8);
    handles.cubicTo(20, 10, 18.5, 11, 16.5, 11);
    p.drawPath(handles);
    p.drawLine(QPointF(12, 14), QPointF(12, 17.5));
    p.drawLine(QPointF(8, 20), QPointF(16, 20));
    p.drawLine(QPointF(9.5, 17.5), QPointF(14.5, 17.5));
}

void paintErrorOutline(QPainter &p, const QColor &c)
{
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
    // Without a pen the dot keeps its radius of 1.25; a stroke would widen it by half the pen. The
    // pen and brush are left changed, so this has to be the last drawing before paint() restores
    // the painter.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 16.2), 1.25, 1.25);
}

void paintCheckCircleOutline(QPainter &p)
{
    // The circle matches the one in paintErrorOutline(), so the two icons are the same size side
    // by side.
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath check;
    check.moveTo(8, 12.3);
    check.lineTo(10.8, 15.1);
    check.lineTo(16.2, 9.4);
    p.drawPath(check);
}

// The shell's glyphs are drawn a little lighter than the rest.
qreal strokeWidth(Icon icon)
{
    // Widths are in grid units and scale with the icon: 1.9 in a 48 px box is 3.8 px. An icon not
    // listed gets 2.0, and cases that set a pen of their own override either value.
    switch (icon) {
    case Icon::Home:
    case Icon::Explore:
    case Icon::Book:
    case Icon::Forum:
    case Icon::BellOutline:
    case Icon::BellRinging:
    case Icon::Download:
    case Icon::MovieFilter:
    case Icon::History:
    case Icon::HeartOutline:
    case Icon::Collections:
    case Icon::AddToQueue:
    case Icon::Settings:
    case Icon::Help:
    case Icon::ReportProblem:
    case Icon::ChevronRight:
    case Icon::CloseNarrow:
        return 1.9;
    default:
        return 2.0;
    }
}

} // namespace

// Changes the painter and does not save it, so the caller has to. The box must not be empty, since
// a side of 0 would scale everything to nothing.
void IconPainter::setUpGrid(
    QPainter &painter, const QRectF &box, const QColor &colour, qreal strokeWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(box.width(), box.height());
    // The shorter side sets the size and the grid is centred along the longer one: a box of 48 by
    // 24 at the origin gives a side of 24 and an offset of 12, 0. The move comes before the scale,
    // which would otherwise multiply the offset.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    painter.setPen(QPen(colour, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

void IconPainter::paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour)
{
    // Leaves before save(), so nothing has to be restored.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    setUpGrid(painter, box, colour, strokeWidth(icon));
    // This is a copy: a new width takes effect only after setPen().
    QPen pen = painter.pen();

    // Each case ends in break, not return, so that the restore() below is reached. There is no
    // default: a value without a case draws nothing.
    switch (icon) {
    case Icon::Check:
        painter.drawPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case Icon::Close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Exclamation:
        pen.setWidthF(2.6);
        painter.setPen(pen);
        painter.drawLine(QPointF(12, 5), QPointF(12, 14));
        // With the round cap a point becomes a dot as wide as the pen, here 2.6 units.
        painter.drawPoint(QPointF(12, 19));
        break;
    case Icon::InfoOutline:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        painter.drawPoint(QPointF(12, 7.5));
        break;
    case Icon::Leaf: {
        QPainterPath leaf;
        leaf.moveTo(5, 19);
        leaf.cubicTo(4, 10, 10, 4, 19, 5);
        leaf.cubicTo(20, 14, 14, 20, 5, 19);
        painter.setBrush(colour);
        painter.drawPath(leaf);
        // The vein needs a pen of its own, as a line in the icon's colour would vanish in the
        // fill.
        painter.setPen(QPen(style::black(90), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6, 18), QPointF(15, 9));
        break;
    }
    case Icon::Heart: {
        // The outline starts and ends at the tip (12, 20) with the notch at (12, 7.5). The halves
        // mirror each other about x 12, so a change to one side needs the same on the other.
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(3, 14, 2, 8, 6.5, 5.5);
        heart.cubicTo(9, 4.2, 11, 5.5, 12, 7.5);
        heart.cubicTo(13, 5.5, 15, 4.2, 17.5, 5.5);
        heart.cubicTo(22, 8, 21, 14, 12, 20);
        painter.setBrush(colour);
        painter.drawPath(heart);
        break;
    }
    case Icon::Minus:
        pen.setWidthF(1.4);
        painter.setPen(pen);
        painter.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case Icon::SquareOutline:
        pen.setWidthF(1.4);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.2, 1.2);
        break;
    case Icon::CloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        cloud.cubicTo(3.5, 18, 2.5, 13, 6, 12);
        cloud.cubicTo(6, 7.5, 11, 5, 14.5, 8);
        cloud.cubicTo(17, 7.5, 19.5, 9.5, 19, 12.5);
        cloud.cubicTo(22, 13.5, 21, 18, 17.5, 18);
        cloud.closeSubpath();
        painter.drawPath(cloud);
        painter.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case Icon::BackArrow:
        painter.drawPath(polyline({{14.5, 6}, {8.5, 12}, {14.5, 18}}));
        break;
    case Icon::Film:
        painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        painter.drawLine(QPointF(8, 4), QPointF(8, 20));
        painter.drawLine(QPointF(16, 4), QPointF(16, 20));
        painter.drawLine(QPointF(4, 12), QPointF(20, 12));
        // The short lines at y 8 and 16, with the full one at 12, split each side strip into four
        // holes.
        painter.drawLine(QPointF(4, 8), QPointF(8, 8));
        painter.drawLine(QPointF(4, 16), QPointF(8, 16));
        painter.drawLine(QPointF(16, 8), QPointF(20, 8));
        painter.drawLine(QPointF(16, 16), QPointF(20, 16));
        break;
    case Icon::BrokenImage:
        // The picture is two open pieces: the upper ends in a zigzag and the lower starts beneath
        // it, and the gap between them is the break.
        painter.drawPath(
            polyline({{20, 11}, {20, 4}, {4, 4}, {4, 13}, {7, 10}, {11, 14}, {15, 10}, {20, 15}}));
        painter.drawPath(polyline({{4, 16}, {4, 20}, {20, 20}, {20, 18}}));
        break;
    case Icon::ImageOff:
        painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        painter.drawPath(polyline({{4, 16}, {9, 11}, {13, 15}}));
        painter.drawEllipse(QPointF(15.5, 8.5), 1.5, 1.5);
        painter.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case Icon::Play: {
        QPainterPath tri;
        tri.moveTo(8, 5.5);
        tri.lineTo(19, 12);
        tri.lineTo(8, 18.5);
        tri.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(tri);
        break;
    }
    case Icon::Star: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between the tips at 9.5 and the inner corners
            // at 4.2, starting straight up. A five-pointed star reaches less far down than up,
            // from y 3 to about 20.2, so its centre sits at 12.5 instead of 12.
            const double r = (i % 2 == 0) ? 9.5 : 4.2;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const QPointF p(12 + r * std::cos(a), 12.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        // The thin pen only rounds the tips, adding 0.6 units all round.
        painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colour);
        painter.drawPath(star);
        break;
    }
    case Icon::Search:
        painter.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        painter.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case Icon::ExpandMore:
        painter.drawPath(polyline({{7, 10}, {12, 15}, {17, 10}}));
        break;
    case Icon::CheckCircle:
        painter.setBrush(colour);
        // No pen here, so the disc keeps its radius of 10.
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 12), 10, 10);
        painter.setPen(QPen(style::black(200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath() fills open paths too, as if they were closed. With the brush still on, the
        // tick would get a wedge of the icon's colour.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(polyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}));
        break;
    case Icon::Home: {
        QPainterPath p;
        p.moveTo(4, 11);
        p.lineTo(12, 4.5);
        p.lineTo(20, 11);
        painter.drawPath(p);
        QPainterPath body;
        // The walls begin just under the roof line, which at x 6 lies at 11 - 2 * 6.5 / 8, about
        // 9.4. The roof overhangs them by 2 units on both sides, and the path steps up to y 14.5
        // between x 10 and 14 for the doorway.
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
    case Icon::Explore: {
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath needle;
        needle.moveTo(15.5, 8.5);
        needle.lineTo(13.4, 13.4);
        needle.lineTo(8.5, 15.5);
        needle.lineTo(10.6, 10.6);
        needle.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(needle);
        break;
    }
    case Icon::Book: {
        QPainterPath p;
        p.moveTo(12, 7);
        p.cubicTo(10, 5.5, 7, 5, 3.5, 5.5);
        p.lineTo(3.5, 18);
        p.cubicTo(7, 17.5, 10, 18, 12, 19.5);
        p.cubicTo(14, 18, 17, 17.5, 20.5, 18);
        p.lineTo(20.5, 5.5);
        p.cubicTo(17, 5, 14, 5.5, 12, 7);
        // The outline has come back to the top middle, so the same path can run on down the fold.
        p.lineTo(12, 19.5);
        painter.drawPath(p);
        break;
    }
    case Icon::Forum: {
        QPainterPath a;
        a.addRoundedRect(QRectF(3, 4, 12.5, 9.5), 2.5, 2.5);
        painter.drawPath(a);
        painter.drawLine(QPointF(6, 13.5), QPointF(5, 16.5));
        QPainterPath b;
        // This bubble is left open where it would cross the first one, whose right edge is at 15.5
        // and bottom edge at 13.5; it starts at x 18.5 and ends at y 15.5.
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
    case Icon::BellOutline:
        painter.drawPath(bellPath());
        painter.drawLine(QPointF(10.5, 20.5), QPointF(13.5, 20.5));
        break;
    case Icon::BellRinging:
        painter.setBrush(colour);
        painter.drawPath(bellPath());
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(10.5, 20.5), QPointF(13.5, 20.5));
        // drawArc() takes sixteenths of a degree, counterclockwise from three o'clock. This arc
        // covers 100 to 180 degrees and the next 0 to 80, its mirror image about x 12.
        painter.drawArc(QRectF(1.5, 3.5, 7, 9), 100 * 16, 80 * 16);
        painter.drawArc(QRectF(15.5, 3.5, 7, 9), 0, 80 * 16);
        break;
    case Icon::Download:
        painter.drawLine(QPointF(12, 4), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        painter.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
        break;
    case Icon::MovieFilter: {
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 14), 2, 2);
        painter.drawLine(QPointF(3.5, 9), QPointF(20.5, 9));
        for (double x : {7.0, 11.5, 16.0})
            painter.drawLine(QPointF(x, 5), QPointF(x - 1.5, 9));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 14), 1.6, 1.6);
        break;
    }
    case Icon::History:
        // The negative span runs clockwise: from 200 degrees by 310 to 250, leaving a gap of 50
        // degrees at the lower left.
        painter.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -310 * 16);
        painter.drawPolyline(QPolygonF({QPointF(3.2, 7.5), QPointF(4.5, 11), QPointF(8, 9.8)}));
        painter.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12), QPointF(15, 14)}));
        break;
    case Icon::HeartOutline: {
        QPainterPath p;
        p.moveTo(12, 19.5);
        p.cubicTo(5, 14.5, 3, 11.5, 3.5, 8.5);
        p.cubicTo(4, 5.5, 8.5, 4, 12, 8);
        p.cubicTo(15.5, 4, 20, 5.5, 20.5, 8.5);
        p.cubicTo(21, 11.5, 19, 14.5, 12, 19.5);
        painter.drawPath(p);
        break;
    }
    case Icon::Collections:
        painter.drawRoundedRect(QRectF(7, 3.5, 13.5, 13.5), 2, 2);
        // These are the visible edges of a second frame, set 3.5 units left of and below the
        // first.
        painter.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(3.5, 20.5), QPointF(17, 20.5)}));
        painter.drawPolyline(QPolygonF({QPointF(11.5, 3.5), QPointF(11.5, 10.5),
            QPointF(13.75, 8.8), QPointF(16, 10.5), QPointF(16, 3.5)}));
        break;
    case Icon::AddToQueue:
        painter.drawRoundedRect(QRectF(3, 4.5, 18, 12.5), 2, 2);
        painter.drawLine(QPointF(8, 20), QPointF(16, 20));
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 14));
        painter.drawLine(QPointF(8.75, 10.75), QPointF(15.25, 10.75));
        break;
    case Icon::Settings:
        painter.drawPath(gearPath());
        painter.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        break;
    case Icon::Help: {
        painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath q;
        q.moveTo(9.6, 9.6);
        q.cubicTo(9.6, 6.8, 14.6, 6.8, 14.6, 9.7);
        q.cubicTo(14.6, 11.6, 12, 11.6, 12, 13.8);
        painter.drawPath(q);
        // The brush comes on only after the hook, which would otherwise be filled. The pen stays
        // on, so the dot reaches 0.6 + 1.9 / 2 = 1.55 units from its centre.
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 16.8), 0.6, 0.6);
        break;
    }
    case Icon::ReportProblem: {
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
    case Icon::ChevronRight:
        painter.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    case Icon::CloseNarrow:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case Icon::Refresh: {
        QPainterPath arc;
        // QPainterPath counts whole degrees, unlike drawArc(). arcMoveTo() puts the start on the
        // arc, as arcTo() would otherwise draw a line from the origin to it. The sweep from 60 to
        // 360 degrees leaves the upper right open for the arrowhead.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        painter.drawPath(arc);
        painter.drawPolyline(
            QPolygonF({QPointF(15.5, 3.5), QPointF(15.8, 7.2), QPointF(19.5, 6.6)}));
        break;
    }
    case Icon::ChatBubbles:
        paintChatBubbles(painter);
        break;
    case Icon::Trophy:
        paintTrophy(painter);
        break;
    case Icon::ErrorOutline:
        paintErrorOutline(painter, colour);
        break;
    case Icon::CheckCircleOutline:
        paintCheckCircleOutline(painter);
        break;
    case Icon::Group:
        painter.drawEllipse(QPointF(9, 8), 3.4, 3.4);
        // The rectangle reaches y 25, beyond the grid, but only its upper half is drawn: the
        // shoulders rise from 19.5 to 14. The person behind gets the right half of a head and a
        // quarter arc, so that nothing crosses the one in front.
        painter.drawArc(QRectF(2.5, 14, 13, 11), 0, 180 * 16);
        painter.drawArc(QRectF(13.2, 4.6, 6.8, 6.8), -90 * 16, 180 * 16);
        painter.drawArc(QRectF(14, 14, 8.5, 11), 0, 90 * 16);
        break;
    case Icon::PersonSearch:
        painter.drawEllipse(QPointF(10, 7.5), 3.6, 3.6);
        painter.drawPath(polyline({{3.5, 19.5}, {3.5, 18}, {5, 15}, {9, 13.8}, {11, 13.8}}));
        painter.drawEllipse(QPointF(16.5, 16.5), 2.8, 2.8);
        // The handle starts on the lens's rim: along the diagonal it lies at 16.5 + 2.8 * 0.707,
        // about 18.5.
        painter.drawLine(QPointF(18.6, 18.6), QPointF(21, 21));
        break;
    case Icon::PersonOff:
        painter.drawEllipse(QPointF(12, 8), 3.6, 3.6);
        painter.drawArc(QRectF(5, 14.5, 14, 12), 0, 180 * 16);
        painter.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    case Icon::WifiOff:
        for (const double radius : {14.0, 9.0, 4.5}) {
            // The arcs share the centre (12, 19), and 50 to 130 degrees is even about straight up;
            // their tops are at y 5, 10 and 14.5. This box hides the parameter of the same name
            // inside the loop.
            const QRectF box(12 - radius, 19 - radius, 2 * radius, 2 * radius);
            QPainterPath arc;
            arc.arcMoveTo(box, 50);
            arc.arcTo(box, 50, 80);
            painter.drawPath(arc);
        }
        painter.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    painter.restore();
}

QPixmap IconPainter::pixmap(Icon icon, int size, const QColor &colour, qreal devicePixelRatio)
{
    // The lambda refers to this call's own arguments, so it may be used only until pixmap()
    // returns.
    return ui::iconPixmap(size, devicePixelRatio,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour); });
}

} // namespace navro::ui
