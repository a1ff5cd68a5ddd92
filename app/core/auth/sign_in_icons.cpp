/*
 * Draws the glyphs of the sign-in page as vector shapes. SignInIcons::paint() maps a 24 x 24 grid
 * onto the target box and hands the painter to one helper per glyph. The helpers work in grid
 * units and set their own pen and brush without putting them back, so they rely on the save and
 * restore around the call. Coordinates grow to the right and downwards.
 */
#include "app/core/auth/sign_in_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::auth {

namespace {

constexpr double kStroke = 2.0;

// The width is in grid units and scales with the glyph: in a 48 x 48 box a stroke of 2 comes out 4
// wide. Round caps and joins soften the open ends and corners.
QPen strokePen(const QColor &colour, double width = kStroke)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintHistory(QPainter &p, const QColor &c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    // A clock face turning back: most of a circle, open at the left, with an arrow head.
    const QRectF face(4.5, 4, 16, 16);
    // drawArc() takes sixteenths of a degree, with zero at three o'clock and positive angles
    // counter-clockwise. The sweep starts at 200 degrees and runs 300 clockwise to 260, which
    // leaves a gap of 60 degrees at the lower left, with the arrow head near its start.
    p.drawArc(face, 200 * 16, -300 * 16);
    QPainterPath arrow;
    arrow.moveTo(2.2, 10.2);
    arrow.lineTo(4.7, 13.2);
    arrow.lineTo(7.6, 10.8);
    p.drawPath(arrow);
    QPainterPath hands;
    hands.moveTo(12.5, 8);
    hands.lineTo(12.5, 12);
    hands.lineTo(15.5, 14);
    p.drawPath(hands);
}

void paintBook(QPainter &p, const QColor &c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath pages;
    // One unbroken line: from the top of the spine around the left page to its foot, around the
    // right page back to the top, then down the spine. The right page mirrors the left about x =
    // 12, so a change to one side needs the same on the other.
    pages.moveTo(12, 6.5);
    pages.cubicTo(9.5, 4.8, 6, 4.6, 3, 5.5);
    pages.lineTo(3, 18.5);
    pages.cubicTo(6, 17.6, 9.5, 17.8, 12, 19.5);
    pages.cubicTo(14.5, 17.8, 18, 17.6, 21, 18.5);
    pages.lineTo(21, 5.5);
    pages.cubicTo(18, 4.6, 14.5, 4.8, 12, 6.5);
    pages.lineTo(12, 19.5);
    p.drawPath(pages);
}

void paintForum(QPainter &p, const QColor &c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    // The bubble behind, seen only where the front one does not cover it.
    QPainterPath back;
    // The front bubble is not filled and would hide nothing, so this outline is left open and its
    // ends stop short of the front one.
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
    front.lineTo(21.5, 20.5);
    front.lineTo(18.5, 17.5);
    front.lineTo(11, 17.5);
    front.quadTo(9, 17.5, 9, 15.5);
    front.lineTo(9, 10.5);
    front.quadTo(9, 8.5, 11, 8.5);
    p.drawPath(front);
}

void paintTrophy(QPainter &p, const QColor &c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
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
    // The second moveTo() starts a separate subpath; without it a line would run across the cup
    // between the handles. The right handle mirrors the left, with x becoming 24 - x.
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
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
    // The dot is filled without a pen, since a stroke of 2 would grow its radius from 1.25 to
    // 2.25.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 16.2), 1.25, 1.25);
}

void paintCheckCircleOutline(QPainter &p, const QColor &c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath check;
    check.moveTo(8, 12.3);
    check.lineTo(10.8, 15.1);
    check.lineTo(16.2, 9.4);
    p.drawPath(check);
}

void paintGoogleLogo(QPainter &p)
{
    const QColor blue(0x42, 0x85, 0xF4);
    const QColor red(0xEA, 0x43, 0x35);
    const QColor yellow(0xFB, 0xBC, 0x05);
    const QColor green(0x34, 0xA8, 0x53);
    const double width = 3.6;
    const QRectF ring(3.8, 3.8, 16.4, 16.4);
    // Takes degrees and converts them to the sixteenths drawArc() expects. Flat caps end each
    // colour at its angle instead of bulging into the next.
    auto arc = [&](const QColor &colour, double from, double span) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(ring, qRound(from * 16), qRound(span * 16));
    };
    p.setBrush(Qt::NoBrush);
    // Neighbouring arcs overlap by 2 degrees to hide the seams: red ends at 152 and yellow starts
    // at 150. Blue ends at 360, and the stretch from 0 to 42 stays open as the mouth of the G.
    arc(red, 42, 110);
    arc(yellow, 150, 64);
    arc(green, 212, 104);
    arc(blue, 314, 46);
    // The bar of the G, from the centre to the ring's outer edge.
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // The ring has radius 8.2 and half its stroke is 1.8, so the bar reaches from x = 12 to 22.
    p.drawRect(QRectF(12, 12 - width / 2, 8.2 + width / 2, width));
}

void paintDiscordLogo(QPainter &p, const QColor &c)
{
    QPainterPath face;
    // With the odd-even rule the eye ellipses inside the face count as outside, so the background
    // shows through them.
    face.setFillRule(Qt::OddEvenFill);
    face.moveTo(6.3, 6.4);
    face.quadTo(8.4, 5.3, 9.9, 5.1);
    face.lineTo(10.4, 6.2);
    face.quadTo(12, 6.0, 13.6, 6.2);
    face.lineTo(14.1, 5.1);
    face.quadTo(15.6, 5.3, 17.7, 6.4);
    face.cubicTo(19.9, 9.6, 20.6, 13, 20.4, 16.6);
    face.quadTo(18.6, 18, 16.4, 18.7);
    face.lineTo(15.5, 17.2);
    face.quadTo(12, 18.3, 8.5, 17.2);
    face.lineTo(7.6, 18.7);
    face.quadTo(5.4, 18, 3.6, 16.6);
    face.cubicTo(3.4, 13, 4.1, 9.6, 6.3, 6.4);
    face.closeSubpath();
    face.addEllipse(QPointF(9.3, 12.6), 1.55, 1.75);
    face.addEllipse(QPointF(14.7, 12.6), 1.55, 1.75);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(face);
}

} // namespace

void SignInIcons::paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    // A box without a positive width and height has nothing to show and would give a useless
    // scale.
    if (box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move comes before the scaling, so the offset stays in the caller's units. For a 48 x 48
    // box at (10, 10) the grid point (12, 12) lands on (34, 34). Width and height scale
    // separately, so a box that is not square stretches the glyph.
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    switch (glyph) {
    case Glyph::History:
        paintHistory(painter, colour);
        break;
    case Glyph::Book:
        paintBook(painter, colour);
        break;
    case Glyph::Forum:
        paintForum(painter, colour);
        break;
    case Glyph::Trophy:
        paintTrophy(painter, colour);
        break;
    case Glyph::ErrorOutline:
        paintErrorOutline(painter, colour);
        break;
    case Glyph::CheckCircleOutline:
        paintCheckCircleOutline(painter, colour);
        break;
    case Glyph::GoogleLogo:
        paintGoogleLogo(painter);
        break;
    case Glyph::DiscordLogo:
        paintDiscordLogo(painter, colour);
        break;
    }
    painter.restore();
}

} // namespace navro::auth
