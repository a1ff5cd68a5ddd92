/*
 * Draws line glyphs from fixed coordinates on the grid that setUpGrid prepares for the target box,
 * or wraps a kit icon in a function of the same shape. Each drawing is enclosed in save and
 * restore, so the caller's painter state survives; an empty box draws nothing.
 */
#include "app/account/sign_in_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::auth {

void SignInGlyphs::clockRewind(QPainter &painter, const QRectF &box, const QColor &colour)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    ui::IconPainter::setUpGrid(painter, box, colour);
    const QRectF face(4.5, 4, 16, 16);
    // Qt counts arcs in sixteenths of a degree, negative being clockwise. From 200 degrees the
    // stroke sweeps 300, leaving a 60 degree gap at the lower left, with the arrow head near its
    // start.
    painter.drawArc(face, 200 * 16, -300 * 16);
    QPainterPath arrow;
    arrow.moveTo(2.2, 10.2);
    arrow.lineTo(4.7, 13.2);
    arrow.lineTo(7.6, 10.8);
    painter.drawPath(arrow);
    QPainterPath hands;
    hands.moveTo(12.5, 8);
    hands.lineTo(12.5, 12);
    hands.lineTo(15.5, 14);
    painter.drawPath(hands);
    painter.restore();
}

void SignInGlyphs::openBook(QPainter &painter, const QRectF &box, const QColor &colour)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    ui::IconPainter::setUpGrid(painter, box, colour);
    QPainterPath pages;
    pages.moveTo(12, 6.5);
    pages.cubicTo(9.5, 4.8, 6, 4.6, 3, 5.5);
    pages.lineTo(3, 18.5);
    pages.cubicTo(6, 17.6, 9.5, 17.8, 12, 19.5);
    pages.cubicTo(14.5, 17.8, 18, 17.6, 21, 18.5);
    pages.lineTo(21, 5.5);
    pages.cubicTo(18, 4.6, 14.5, 4.8, 12, 6.5);
    // The outline is already back at its start here; this last stroke is the spine.
    pages.lineTo(12, 19.5);
    painter.drawPath(pages);
    painter.restore();
}

SignInGlyphs::Painter SignInGlyphs::kit(ui::Icon icon)
{
    return [icon](QPainter &painter, const QRectF &box, const QColor &colour) {
        ui::IconPainter::paint(painter, icon, box, colour);
    };
}

} // namespace navro::auth
