/*
 * Paints a pill-shaped label whose look blends between plain, hovered and selected. Two tweens
 * hold the selection and hover progress from 0 to 1, and each step asks for a repaint that mixes
 * the colours from both values. A tap only runs the callback; the selected state changes through
 * setSelected().
 */
#include "app/catalog/filter_label_chip.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/tween.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace cs = catalog::style;

// The selection tween starts at its final value, so a chip created as selected does not animate
// in.
FilterLabelChip::FilterLabelChip(
    const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_selected(selected)
    , m_onTap(std::move(onTap))
    , m_selection(new Tween(
          selected ? 1.0 : 0.0, cs::chipAnimationMs, easeInOut(), this, [this] { update(); }))
    , m_hover(new Tween(0.0, cs::chipAnimationMs, easeInOut(), this, [this] { update(); }))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui::KeyActivation::install(this, sizeHint().height() / 2.0, [this] {
        if (m_onTap) {
            // Calling a copy keeps the callable alive even if the tap destroys this chip.
            auto tap = m_onTap;
            tap();
        }
    });
}

void FilterLabelChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // isSelected() and the font weight switch at once; only the colours follow the tween.
    m_selected = selected;
    m_selection->animateTo(selected ? 1.0 : 0.0);
}

QFont FilterLabelChip::labelFont() const
{
    QFont f = font();
    f.setPixelSize(ui::style::textBody);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

QSize FilterLabelChip::sizeHint() const
{
    QFont bold = labelFont();
    // Measured in the bolder weight for both states, so selecting a chip does not change its width
    // and shift its neighbours.
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(m_label) + 28, 32);
}

void FilterLabelChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_selection->value();
    // Selection suppresses hover: with the pointer over the chip and s at 0.25, h is 0.75; at full
    // selection it is 0.
    const double h = m_hover->value() * (1.0 - s);
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = cs::chipFill;
    fill = QColor::fromRgbF(float(fill.redF() + (cs::chipHoverFill.redF() - fill.redF()) * h),
        float(fill.greenF() + (cs::chipHoverFill.greenF() - fill.greenF()) * h),
        float(fill.blueF() + (cs::chipHoverFill.blueF() - fill.blueF()) * h));
    QColor border = cs::whiteF(0.08 + 0.06 * h);
    // Opacity is mixed along with the colour: without hover, s = 0.5 moves the alpha from 0.08 to
    // 0.54.
    if (s > 0)
        border = QColor::fromRgbF(float(border.redF() + (cs::accent.redF() - border.redF()) * s),
            float(border.greenF() + (cs::accent.greenF() - border.greenF()) * s),
            float(border.blueF() + (cs::accent.blueF() - border.blueF()) * s),
            float(border.alphaF() + (1.0 - border.alphaF()) * s));
    p.setPen(QPen(border, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(labelFont());
    p.setPen(cs::whiteF(0.70 + 0.30 * std::max(s, h)));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

void FilterLabelChip::enterEvent(QEnterEvent *)
{
    m_hover->animateTo(1.0);
}

void FilterLabelChip::leaveEvent(QEvent *)
{
    m_hover->animateTo(0.0);
}

void FilterLabelChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro
