/*
 * Draws each glyph as vector strokes on a 24 by 24 grid, which is scaled and centred into the box
 * given, so the coordinates below are grid units and not pixels. Most glyphs use one round-ended
 * pen in the caller's colour; the verified badge sets its own pens and brush. The painter's state
 * is saved before and restored after.
 */
#include "app/social/social_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace navro {

void paintSocialIcon(QPainter &p, SocialIcon icon, const QRectF &box, const QColor &colour)
{
    // The shorter side sets the scale, so the glyph is never stretched: a 48 by 24 box gives a
    // side of 24 with 12 free on the left and right. An empty box returns before the painter is
    // touched.
    const qreal side = qMin(box.width(), box.height());
    if (side <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(side / 24.0, side / 24.0);
    // The width scales with the glyph: 2 px at a side of 24, 1.5 px at 18.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case SocialIcon::PersonAdd:
        p.drawEllipse(QPointF(9, 8), 3.6, 3.6);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this is the upper half of the ellipse.
        p.drawArc(QRectF(2.5, 14, 13, 10), 0, 180 * 16);
        p.drawLine(QPointF(19, 8), QPointF(19, 14));
        p.drawLine(QPointF(16, 11), QPointF(22, 11));
        break;
    case SocialIcon::Refresh: {
        // Runs from 60 to 345 degrees; the arrow head sits near the 60 degree end of the gap.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 285 * 16);
        QPainterPath head;
        head.moveTo(16.5, 2.8);
        head.lineTo(16.9, 6.9);
        head.lineTo(12.9, 7.4);
        p.drawPath(head);
        break;
    }
    case SocialIcon::SpeechBubble: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 4, 18, 13), 4, 4);
        p.drawPath(bubble);
        p.drawLine(QPointF(8, 17), QPointF(6.5, 21));
        p.drawLine(QPointF(6.5, 21), QPointF(12, 17));
        break;
    }
    case SocialIcon::AtSign:
        p.drawEllipse(QPointF(12, 12), 3.6, 3.6);
        // Negative spans run clockwise: from -40 through 300 degrees, leaving a 60 degree opening
        // at the right.
        p.drawArc(QRectF(3, 3, 18, 18), -40 * 16, -300 * 16);
        p.drawLine(QPointF(15.6, 9), QPointF(15.6, 13.5));
        // Starts at (15.6, 13.5), exactly where the line above ends, and curves under to the
        // right.
        p.drawArc(QRectF(15.6, 10.5, 5.4, 6), 180 * 16, 140 * 16);
        break;
    case SocialIcon::CrossCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case SocialIcon::Hourglass:
        p.drawLine(QPointF(6, 3), QPointF(18, 3));
        p.drawLine(QPointF(6, 21), QPointF(18, 21));
        p.drawLine(QPointF(7, 3), QPointF(17, 21));
        p.drawLine(QPointF(17, 3), QPointF(7, 21));
        break;
    case SocialIcon::Delete:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9, 6), QPointF(10, 3));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(14, 3), QPointF(15, 6));
        p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case SocialIcon::VerifiedBadge: {
        QPainterPath seal;
        const int points = 12;
        // Steps of 15 degrees from the top, with the radius switching between 11 and 9.2, make 12
        // teeth. Step 0 is (12, 1), and step 24 comes back to it.
        for (int i = 0; i <= 2 * points; ++i) {
            const qreal angle = M_PI * i / points - M_PI / 2;
            const qreal radius = (i % 2 == 0) ? 11.0 : 9.2;
            const QPointF point(12 + radius * qCos(angle), 12 + radius * qSin(angle));
            if (i == 0)
                seal.moveTo(point);
            else
                seal.lineTo(point);
        }
        seal.closeSubpath();
        // The seal is filled without an outline, then the tick goes over it; the tick is white
        // whatever the caller's colour.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(seal);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath check;
        check.moveTo(7.5, 12.3);
        check.lineTo(10.6, 15.3);
        check.lineTo(16.5, 9.2);
        p.drawPath(check);
        break;
    }
    }
    // Cases must leave the switch by break, not return, or the save above would stay unmatched.
    p.restore();
}

} // namespace navro
