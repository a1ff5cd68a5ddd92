/*
 * Draws each glyph as a vector path on a 24 by 24 grid, scaled to the box asked for. paint() sets
 * the transform, pen and brush, the chosen case adds its outline to one path, and the single
 * drawPath() at the end draws it. A case that needs another look changes the painter before that
 * call. pixmap() goes through paint() too, so both give the same shapes.
 */
#include "app/community/discussion_icons.h"

#include "app/ui/icon_pixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::community {

namespace {

// The cuff is a rectangle of its own from x 3 to 7, and the hand starts at its right edge.
// ThumbDown uses the same path mirrored.
QPainterPath thumb()
{
    QPainterPath p;
    p.addRoundedRect(QRectF(3, 10, 4, 10), 1, 1);
    p.moveTo(7, 11);
    p.lineTo(11, 3.5);
    p.cubicTo(12.5, 3.5, 13.5, 4.5, 13, 6.5);
    p.lineTo(12, 10);
    p.lineTo(18.5, 10);
    p.cubicTo(20, 10, 21, 11.2, 20.6, 12.6);
    p.lineTo(18.8, 18.8);
    p.cubicTo(18.5, 19.6, 17.8, 20, 17, 20);
    p.lineTo(7, 20);
    p.closeSubpath();
    return p;
}

} // namespace

void DiscussionIcons::paint(
    QPainter &painter, DiscussionIcon icon, const QRectF &box, const QColor &colour, bool filled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the caller's units. For a 48 px box at (10, 20)
    // the scale is 2, so grid point (12, 12) lands on (34, 44).
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // The width is in grid units and scales with the glyph: 1.8 becomes 3.6 px in a 48 px box.
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Reply, More, Verified, Delete and Image replace this brush below, so `filled` makes no
    // difference to them.
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    QPainterPath p;
    switch (icon) {
    case DiscussionIcon::Bubble:
        p.addRoundedRect(QRectF(3, 4, 18, 13), 4, 4);
        p.moveTo(8, 17);
        p.lineTo(7, 21);
        p.lineTo(12, 17);
        break;
    case DiscussionIcon::ThumbUp:
        p = thumb();
        break;
    case DiscussionIcon::ThumbDown: {
        // The scale reaches the points first and the move second, so y becomes 24 - y: the thumb's
        // tip at 3.5 goes to 20.5.
        QTransform flip;
        flip.translate(0, 24);
        flip.scale(1, -1);
        p = flip.map(thumb());
        break;
    }
    case DiscussionIcon::Reply:
        p.moveTo(10, 6);
        p.lineTo(4, 11.5);
        p.lineTo(10, 17);
        p.moveTo(4, 11.5);
        p.lineTo(14, 11.5);
        p.cubicTo(18, 11.5, 20, 14, 20, 18);
        // A brush would fill the open strokes as if their ends were joined.
        painter.setBrush(Qt::NoBrush);
        break;
    case DiscussionIcon::Edit:
        p.moveTo(4, 20);
        p.lineTo(5, 15.5);
        p.lineTo(15.5, 5);
        p.lineTo(19, 8.5);
        p.lineTo(8.5, 19);
        p.closeSubpath();
        break;
    case DiscussionIcon::Lock:
        p.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        p.moveTo(8, 10.5);
        p.lineTo(8, 7.5);
        p.cubicTo(8, 2.5, 16, 2.5, 16, 7.5);
        p.lineTo(16, 10.5);
        break;
    case DiscussionIcon::Send:
        p.moveTo(3.5, 4);
        p.lineTo(21, 12);
        p.lineTo(3.5, 20);
        p.lineTo(6.5, 12);
        p.closeSubpath();
        break;
    case DiscussionIcon::More:
        // The dots are solid discs; the outline pen would make each of them 0.9 units larger in
        // radius.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (double x : {5.0, 12.0, 19.0})
            p.addEllipse(QPointF(x, 12), 1.9, 1.9);
        break;
    case DiscussionIcon::Share:
        p.addEllipse(QPointF(18, 5.5), 2.5, 2.5);
        p.addEllipse(QPointF(6, 12), 2.5, 2.5);
        p.addEllipse(QPointF(18, 18.5), 2.5, 2.5);
        // The connecting lines start and end about 2.5 units from the centres, on the rings'
        // edges, so unfilled rings stay empty inside.
        p.moveTo(8.2, 10.8);
        p.lineTo(15.8, 6.7);
        p.moveTo(8.2, 13.2);
        p.lineTo(15.8, 17.3);
        break;
    case DiscussionIcon::Verified:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Drawn at once because the final drawPath() has a single pen and brush: the disc takes
        // the given colour, and the white tick then goes on top.
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        pen.setColor(Qt::white);
        pen.setWidthF(2.2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        p.moveTo(7.5, 12.3);
        p.lineTo(10.6, 15.3);
        p.lineTo(16.5, 9);
        break;
    case DiscussionIcon::Delete:
        p.moveTo(4, 6.5);
        p.lineTo(20, 6.5);
        p.moveTo(9, 6.5);
        p.lineTo(9.5, 3.5);
        p.lineTo(14.5, 3.5);
        p.lineTo(15, 6.5);
        p.moveTo(6, 6.5);
        p.lineTo(7, 20.5);
        p.lineTo(17, 20.5);
        p.lineTo(18, 6.5);
        painter.setBrush(Qt::NoBrush);
        break;
    case DiscussionIcon::Image:
        p.addRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
        p.addEllipse(QPointF(9, 9.5), 1.8, 1.8);
        p.moveTo(3.5, 17.5);
        p.lineTo(9, 12.5);
        p.lineTo(13, 16);
        p.lineTo(16, 13);
        p.lineTo(20.5, 17);
        // Filling the frame would hide the circle and the hill line, which have the same colour.
        painter.setBrush(Qt::NoBrush);
        break;
    }
    painter.drawPath(p);
    painter.restore();
}

QPixmap DiscussionIcons::pixmap(
    DiscussionIcon icon, int size, const QColor &colour, bool filled, qreal dpr)
{
    // The callback refers to this call's arguments, so it must not be kept after the call returns.
    return ui::iconPixmap(size, dpr,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour, filled); });
}

} // namespace navro::community
