/*
 * Paints the artwork and small button icons of the legal screens as vector shapes whose
 * coordinates are fractions of the size asked for. The artwork goes straight onto the caller's
 * painter, whose state is saved first and restored afterwards. The button icons are drawn by a
 * lambda into a transparent pixmap at twice the size, which is then wrapped in a QIcon.
 */
#include "app/legal/legal_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace navro::legal {

namespace {

// Round caps let separate lines that end at one point, such as the three strokes of the arrow,
// meet without a notch.
QPen strokePen(const QColor &colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Vertical offsets are fractions of the width too, so the shape fits a square rectangle: at 100 by
// 100 the outline runs from 14 to 86 across and from 6 to 96 down.
void paintPrivacyTip(QPainter &p, const QRectF &r, const QColor &colour)
{
    // An outlined shield with an "i" inside.
    const qreal w = r.width();
    QPainterPath shield;
    shield.moveTo(r.center().x(), r.top() + w * 0.06);
    shield.lineTo(r.right() - w * 0.14, r.top() + w * 0.2);
    shield.lineTo(r.right() - w * 0.14, r.top() + w * 0.46);
    shield.cubicTo(r.right() - w * 0.14, r.top() + w * 0.72, r.center().x() + w * 0.16,
        r.bottom() - w * 0.1, r.center().x(), r.bottom() - w * 0.04);
    // This curve mirrors the one before it, with the control points in reverse order, so a change
    // to one side must be made to the other.
    shield.cubicTo(r.center().x() - w * 0.16, r.bottom() - w * 0.1, r.left() + w * 0.14,
        r.top() + w * 0.72, r.left() + w * 0.14, r.top() + w * 0.46);
    shield.lineTo(r.left() + w * 0.14, r.top() + w * 0.2);
    shield.closeSubpath();
    p.setPen(strokePen(colour, w * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
    p.drawLine(
        QPointF(r.center().x(), r.top() + w * 0.44), QPointF(r.center().x(), r.top() + w * 0.7));
    // The dot is filled rather than stroked, so the pen goes off and the brush takes the colour.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(r.center().x(), r.top() + w * 0.32), w * 0.055, w * 0.055);
}

void paintGavel(QPainter &p, const QRectF &r, const QColor &colour)
{
    // A rounded gavel head at 45 degrees, its handle, and the block below.
    const qreal w = r.width();
    p.save();
    p.translate(r.center());
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Positions are now relative to the centre. The head ends at -0.12 w and the handle starts at
    // -0.14 w, an overlap that leaves no gap between them.
    p.drawRoundedRect(QRectF(-w * 0.3, -w * 0.34, w * 0.6, w * 0.22), w * 0.08, w * 0.08);
    p.drawRoundedRect(QRectF(-w * 0.055, -w * 0.14, w * 0.11, w * 0.5), w * 0.05, w * 0.05);
    p.restore();
    // The restore also brought back the earlier pen and brush, so both are set again for the
    // upright block.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(
        QRectF(r.left() + w * 0.08, r.bottom() - w * 0.16, w * 0.5, w * 0.1), w * 0.04, w * 0.04);
}

QIcon paintedIcon(int size, const std::function<void(QPainter &, qreal)> &draw)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is changed and handed to the icon.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size * 2.0);
    }
    // Set after painting, because a painter on a pixmap with ratio 2 would scale the drawing a
    // second time. A size of 16 gives 32 by 32 pixels, drawn with s = 32 and shown as 16 by 16.
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

} // namespace

void paintLegalIcon(QPainter &painter, const QRectF &rect, LegalIcon icon, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (icon == LegalIcon::gavel)
        paintGavel(painter, rect, colour);
    else
        paintPrivacyTip(painter, rect, colour);
    painter.restore();
}

QIcon legalForwardArrowIcon(const QColor &colour, int size)
{
    return paintedIcon(size, [colour](QPainter &p, qreal s) {
        p.setPen(strokePen(colour, s * 0.11));
        p.drawLine(QPointF(s * 0.18, s * 0.5), QPointF(s * 0.8, s * 0.5));
        // Both strokes of the head end where the shaft ends, at (0.8 s, 0.5 s).
        p.drawLine(QPointF(s * 0.55, s * 0.25), QPointF(s * 0.8, s * 0.5));
        p.drawLine(QPointF(s * 0.55, s * 0.75), QPointF(s * 0.8, s * 0.5));
    });
}

QIcon legalCheckMarkIcon(const QColor &colour, int size)
{
    return paintedIcon(size, [colour](QPainter &p, qreal s) {
        p.setPen(strokePen(colour, s * 0.11));
        // One path instead of two lines, so the pen's round join shapes the corner.
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.52);
        path.lineTo(s * 0.42, s * 0.74);
        path.lineTo(s * 0.82, s * 0.3);
        p.drawPath(path);
    });
}

} // namespace navro::legal
