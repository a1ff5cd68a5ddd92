/*
 * Draws the profile glyphs as vector strokes in a 24 × 24 unit space that is scaled onto the
 * caller's box. Two icons are passed on to the kit's painter before any state changes; the others
 * share one pen and an empty brush, which single cases then replace. The pixmap variant runs the
 * same drawing code, so both forms of an icon look alike.
 */
#include "app/profile/profile_icons.h"

#include "app/ui/icon_painter.h"
#include "app/ui/icon_pixmap.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace navro::profile {

void ProfileIcons::paint(
    QPainter &painter, ProfileIcon icon, const QRectF &box, const QColor &colour)
{
    // Returns before save(), so nothing has to be restored on this path.
    if (icon == ProfileIcon::Heart || icon == ProfileIcon::CloudOff) {
        ui::IconPainter::paint(painter,
            icon == ProfileIcon::Heart ? ui::Icon::HeartOutline : ui::Icon::CloudOff, box, colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen is scaled along with the shape: in a box of 48 × 48 the factor is 2 and the 2-unit
    // stroke becomes 4 wide. A box that is not square stretches the glyph.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // There is no default, so a compiler can warn about a new icon without a case. Cases leave
    // with break, not return, to reach the restore() at the end.
    switch (icon) {
    case ProfileIcon::Refresh: {
        QPainterPath arc;
        // Angles run counter-clockwise from three o'clock. Starting at 60° and sweeping 300°
        // leaves the gap at the upper right, where the arrow head sits near the start point (15.5,
        // 5.9). Without arcMoveTo the path would begin with a line from the origin.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        painter.drawPath(arc);
        painter.drawPolyline(
            QPolygonF({QPointF(15.5, 3.5), QPointF(15.8, 7.2), QPointF(19.5, 6.6)}));
        break;
    }
    case ProfileIcon::Copy:
        painter.drawRoundedRect(QRectF(8, 8, 12, 12), 2, 2);
        painter.drawPolyline(QPolygonF(
            {QPointF(16, 5), QPointF(16, 4), QPointF(4, 4), QPointF(4, 16), QPointF(5, 16)}));
        break;
    case ProfileIcon::Qr:
        // The three finder squares are drawn before the brush is set, so they stay hollow.
        for (const QPointF corner : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)})
            painter.drawRect(QRectF(corner, QSizeF(7, 7)));
        painter.setBrush(colour);
        // The pen still outlines these dots, adding 1 unit on each side: the first covers 14 to
        // 18, not 15 to 17.
        painter.drawRect(QRectF(15, 15, 2, 2));
        painter.drawRect(QRectF(19, 19, 2, 2));
        painter.drawRect(QRectF(19, 14, 2, 2));
        painter.drawRect(QRectF(14, 19, 2, 2));
        break;
    case ProfileIcon::Link:
        painter.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3.5, 3.5);
        painter.drawRoundedRect(QRectF(10.5, 8.5, 11, 7), 3.5, 3.5);
        break;
    case ProfileIcon::Bolt:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(4, 14), QPointF(11, 14),
            QPointF(10, 22), QPointF(20, 9), QPointF(13, 9)}));
        break;
    case ProfileIcon::Shield: {
        QPainterPath p;
        p.moveTo(12, 2.5);
        p.lineTo(20, 5.5);
        // The two curves mirror each other about x = 12 and meet at the bottom tip; closing the
        // path adds the upper left edge.
        p.cubicTo(20, 13, 17, 18.5, 12, 21.5);
        p.cubicTo(7, 18.5, 4, 13, 4, 5.5);
        p.closeSubpath();
        painter.drawPath(p);
        break;
    }
    case ProfileIcon::Person:
        painter.drawEllipse(QRectF(8, 3.5, 8, 8));
        // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half. The rectangle
        // reaches down to 28, outside the grid, but the drawn half ends at its middle, y = 21.
        painter.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
        break;
    case ProfileIcon::PersonAdd:
        // The same figure as Person moved 3 units left, which makes room for the plus sign at x 16
        // to 22.
        painter.drawEllipse(QRectF(5, 3.5, 8, 8));
        painter.drawArc(QRectF(1, 14, 16, 14), 0, 180 * 16);
        painter.drawLine(QPointF(19, 7), QPointF(19, 13));
        painter.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case ProfileIcon::Calendar:
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        painter.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        painter.drawLine(QPointF(8, 3), QPointF(8, 7));
        painter.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case ProfileIcon::Clock:
    case ProfileIcon::History:
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        painter.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
        break;
    case ProfileIcon::Eye: {
        QPainterPath p;
        p.moveTo(2, 12);
        // The control points at y = 5 and 19 are not reached; the lids peak at 6.75 and 17.25.
        p.cubicTo(6, 5, 18, 5, 22, 12);
        p.cubicTo(18, 19, 6, 19, 2, 12);
        painter.drawPath(p);
        painter.drawEllipse(QRectF(9, 9, 6, 6));
        break;
    }
    case ProfileIcon::Bookmark:
        painter.drawPolygon(QPolygonF(
            {QPointF(6, 3), QPointF(18, 3), QPointF(18, 21), QPointF(12, 16.5), QPointF(6, 21)}));
        break;
    case ProfileIcon::Lock:
        painter.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // The half arc ends at y = 9, the middle of its rectangle; the two short lines carry the
        // shackle on to the body at 11.
        painter.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        painter.drawLine(QPointF(8, 9), QPointF(8, 11));
        painter.drawLine(QPointF(16, 9), QPointF(16, 11));
        break;
    case ProfileIcon::Medal:
        painter.drawPolyline(QPolygonF({QPointF(8, 2.5), QPointF(12, 9), QPointF(16, 2.5)}));
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(6.5, 9.5, 11, 11));
        break;
    case ProfileIcon::ArrowUp:
        painter.drawLine(QPointF(12, 19), QPointF(12, 5));
        painter.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
        break;
    case ProfileIcon::ArrowDown:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(12, 19), QPointF(18, 13)}));
        break;
    case ProfileIcon::Close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case ProfileIcon::Camera:
        painter.drawRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
        painter.drawPolyline(
            QPolygonF({QPointF(8, 7), QPointF(9.5, 4.5), QPointF(14.5, 4.5), QPointF(16, 7)}));
        painter.drawEllipse(QPointF(12, 13.5), 3.4, 3.4);
        break;
    case ProfileIcon::Upload:
        painter.drawLine(QPointF(12, 15), QPointF(12, 4));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 8.5), QPointF(12, 4), QPointF(16.5, 8.5)}));
        painter.drawPolyline(
            QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
        break;
    case ProfileIcon::Heart:
    case ProfileIcon::CloudOff:
        break; // the kit draws them (above)
    case ProfileIcon::Pencil:
        painter.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5),
            QPointF(19.5, 8), QPointF(8.5, 19)}));
        break;
    case ProfileIcon::VerifiedCheck: {
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        QPainterPath badge;
        // Sixteen corners, 22.5° apart, alternate between the radii 10.5 and 8.8 and so form eight
        // points. Corner 0 lies at (22.5, 12), corner 1 at about (20.1, 15.4).
        for (int i = 0; i < 16; ++i) {
            const double r = (i % 2 == 0) ? 10.5 : 8.8;
            const double a = i * 3.14159265358979 / 8.0;
            const QPointF p(12 + r * std::cos(a), 12 + r * std::sin(a));
            i == 0 ? badge.moveTo(p) : badge.lineTo(p);
        }
        badge.closeSubpath();
        painter.drawPath(badge);
        // The tick is white whatever colour was passed; that colour fills the badge.
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(
            QPolygonF({QPointF(7.5, 12.2), QPointF(10.8, 15.3), QPointF(16.5, 9)}));
        break;
    }
    }
    painter.restore();
}

QPixmap ProfileIcons::pixmap(ProfileIcon icon, int size, const QColor &colour, qreal dpr)
{
    // The lambda captures by reference, so it is valid only during this call.
    return ui::iconPixmap(size, dpr,
        [&](QPainter &painter, const QRectF &box) { paint(painter, icon, box, colour); });
}

} // namespace navro::profile
