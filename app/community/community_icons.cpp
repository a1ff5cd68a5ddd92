/*
 * Draws the community's glyphs as vector shapes in a single colour. The paint function maps a 24
 * unit square onto the middle of the target box, and a switch then draws the chosen glyph in those
 * units. The pixmap function runs the same drawing into an image, and the cached variant calls it
 * only when QPixmapCache has no entry. The class holds no state of its own.
 */
#include "app/community/community_icons.h"

#include "app/ui/icon_pixmap.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace navro::community {

namespace {

QPainterPath thumb(bool up)
{
    // A thumbs-up on the 24 grid; the thumbs-down is its mirror image top to bottom.
    QPainterPath path;
    // The cuff ends at x 6.5 and the hand starts at 8.5. The 1.8 wide pen takes 0.9 from each
    // side, so a gap of 0.2 units remains even in the filled glyph.
    path.addRoundedRect(QRectF(2.5, 10, 4, 10.5), 1, 1);
    path.moveTo(8.5, 10);
    path.lineTo(12.5, 3.2);
    path.cubicTo(14.2, 3.2, 15.1, 4.4, 14.7, 6.2);
    path.lineTo(13.9, 9.5);
    path.lineTo(19.2, 9.5);
    path.cubicTo(20.6, 9.5, 21.6, 10.8, 21.2, 12.2);
    path.lineTo(19.4, 19.0);
    path.cubicTo(19.1, 20.0, 18.3, 20.5, 17.3, 20.5);
    path.lineTo(8.5, 20.5);
    path.closeSubpath();
    if (up)
        return path;
    // QTransform applies the last call to a point first, so y is negated and then moved by 24: the
    // thumb's tip at 3.2 lands at 20.8. Swapping the two calls would throw the shape off the grid.
    QTransform flip;
    flip.translate(0, 24);
    flip.scale(1, -1);
    return flip.map(path);
}

} // namespace

void CommunityIcons::paint(
    QPainter &painter, CommunityIcon icon, const QRectF &box, const QColor &colour)
{
    // The shorter side sets the scale, so the glyph is never stretched: a 30 by 20 box gives side
    // 20, starting 5 in from the left.
    const double side = qMin(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case CommunityIcon::ThumbUp:
        painter.drawPath(thumb(true));
        break;
    case CommunityIcon::ThumbDown:
        painter.drawPath(thumb(false));
        break;
    case CommunityIcon::ThumbUpFilled:
    case CommunityIcon::ThumbDownFilled:
        painter.setBrush(colour);
        painter.drawPath(thumb(icon == CommunityIcon::ThumbUpFilled));
        break;
    case CommunityIcon::Comment: {
        QPainterPath path;
        path.addRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        painter.drawPath(path);
        painter.drawLine(QPointF(8, 17), QPointF(6, 21));
        painter.drawLine(QPointF(6, 21), QPointF(12, 17));
        break;
    }
    case CommunityIcon::Share:
        painter.drawEllipse(QPointF(18, 5.5), 2.5, 2.5);
        painter.drawEllipse(QPointF(6, 12), 2.5, 2.5);
        painter.drawEllipse(QPointF(18, 18.5), 2.5, 2.5);
        // The lines stop at the rims, about 2.5 from each centre, because the circles are unfilled
        // and would show them inside.
        painter.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.7));
        painter.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.3));
        break;
    case CommunityIcon::More:
        painter.setBrush(colour);
        // Without a pen the dots keep their radius of 1.9; a stroke would add 0.9.
        painter.setPen(Qt::NoPen);
        for (double y : {5.0, 12.0, 19.0})
            painter.drawEllipse(QPointF(12, y), 1.9, 1.9);
        break;
    case CommunityIcon::Flag:
        painter.drawLine(QPointF(5, 3), QPointF(5, 21));
        painter.drawPolygon(QPolygonF(
            {QPointF(5, 4), QPointF(19, 4), QPointF(15.5, 8.5), QPointF(19, 13), QPointF(5, 13)}));
        break;
    case CommunityIcon::Send:
        painter.drawPolygon(
            QPolygonF({QPointF(3, 20), QPointF(21, 12), QPointF(3, 4), QPointF(5.5, 12)}));
        painter.drawLine(QPointF(5.5, 12), QPointF(12, 12));
        break;
    case CommunityIcon::Article:
        painter.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        for (double y : {8.0, 12.0, 16.0})
            painter.drawLine(QPointF(8, y), QPointF(y == 16.0 ? 13 : 16, y));
        break;
    case CommunityIcon::Edit:
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5),
            QPointF(19.5, 8), QPointF(8.5, 19)}));
        painter.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    case CommunityIcon::Delete:
        painter.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        painter.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        painter.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        painter.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        painter.drawPolygon(QPolygonF(
            {QPointF(6, 6.5), QPointF(7.2, 20.5), QPointF(16.8, 20.5), QPointF(18, 6.5)}));
        break;
    case CommunityIcon::Lock:
        painter.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        // Arc angles count in sixteenths of a degree, counterclockwise from three o'clock, so this
        // is the upper half. It ends at y 10, and the two short lines carry it down to the body at
        // 10.5.
        painter.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
        painter.drawLine(QPointF(8, 10), QPointF(8, 10.5));
        painter.drawLine(QPointF(16, 10), QPointF(16, 10.5));
        break;
    case CommunityIcon::Discussion: {
        QPainterPath back;
        back.addRoundedRect(QRectF(2.5, 3, 13, 10), 2.5, 2.5);
        painter.drawPath(back);
        QPainterPath front;
        front.addRoundedRect(QRectF(8.5, 9, 13, 9.5), 2.5, 2.5);
        // Set after the back bubble is drawn, so only the front one is solid and covers the
        // overlap.
        painter.setBrush(colour);
        painter.drawPath(front);
        painter.drawLine(QPointF(17, 18.5), QPointF(19.5, 21.5));
        break;
    }
    case CommunityIcon::Plus:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case CommunityIcon::Feed:
        painter.drawRoundedRect(QRectF(3.5, 4, 17, 16), 2.5, 2.5);
        painter.drawLine(QPointF(7, 9), QPointF(17, 9));
        painter.drawLine(QPointF(7, 13), QPointF(17, 13));
        painter.drawLine(QPointF(7, 17), QPointF(13, 17));
        break;
    case CommunityIcon::People:
        painter.drawEllipse(QPointF(9, 8), 3.2, 3.2);
        painter.drawArc(QRectF(3, 13, 12, 12), 0, 180 * 16);
        painter.drawEllipse(QPointF(16.5, 8.5), 2.6, 2.6);
        painter.drawArc(QRectF(13, 14, 9, 10), 0, 180 * 16);
        break;
    }
    painter.restore();
}

QPixmap CommunityIcons::pixmap(CommunityIcon icon, int size, const QColor &colour, qreal dpr)
{
    return ui::iconPixmap(size, dpr,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour); });
}

QPixmap CommunityIcons::cachedPixmap(CommunityIcon icon, int size, const QColor &colour, qreal dpr)
{
    // Every input that changes the picture must be in the key, or different pictures would share
    // an entry. ThumbUp at size 20 in opaque red at ratio 2 gives
    // navro-community-icon-0-20-ffff0000-2; the colour's first two digits are its alpha.
    const QString key = QStringLiteral("navro-community-icon-%1-%2-%3-%4")
                            .arg(int(icon))
                            .arg(size)
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(dpr);
    QPixmap cached;
    // The cache drops entries when it is full, so a picture drawn before can miss and is then
    // drawn again.
    if (!QPixmapCache::find(key, &cached)) {
        cached = pixmap(icon, size, colour, dpr);
        QPixmapCache::insert(key, cached);
    }
    return cached;
}

} // namespace navro::community
