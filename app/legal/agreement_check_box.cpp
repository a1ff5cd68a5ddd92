/*
 * Draws the tick box by hand, while the checkable button base keeps the state and turns clicks and
 * Space into changes of it. Painting puts the focus ring down first, then either the filled box
 * with its tick or a bare outline.
 */
#include "app/legal/agreement_check_box.h"

#include "app/legal/legal_style.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::legal {

AgreementCheckBox::AgreementCheckBox(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
}

void AgreementCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box sits 3 px in, leaving room for the keyboard focus ring around it.
    const QRectF box
        = QRectF(rect()).adjusted(focusMargin, focusMargin, -focusMargin, -focusMargin);
    const bool enabled = isEnabled();
    if (hasFocus()) {
        p.setPen(QPen(style::focusRing, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 px pen: a stroke is centred on its path and would be cut off at
        // the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    }
    if (isChecked()) {
        QColor fill = style::accent;
        if (!enabled)
            fill.setAlphaF(0.45f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 5, 5);
        QPen pen(style::text, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath check;
        // The tick is placed in shares of the box: with the 18 px box at offset 3 it starts at x
        // 7.32, y 12.36.
        check.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        check.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.7);
        check.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        return;
    }
    p.setPen(QPen(enabled ? style::checkBoxBorder : style::checkBoxBorderDisabled, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 5, 5);
}

} // namespace navro::legal
