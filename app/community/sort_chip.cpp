/*
 * Paints a selectable chip and passes clicks and keys to a callback. Activating the chip does not
 * select it: the callback's owner must call setSelected(), which starts the fade whose value
 * paintEvent() uses to blend border, fill and text together.
 */
#include "app/community/sort_chip.h"

#include "app/community/community_style.h"
#include "app/community/hover_fade.h"
#include "app/ui/style.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro::community {

namespace cs = community::style;

namespace {

QFont chipFont()
{
    QFont font;
    font.setPixelSize(ui::style::textSmall);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

SortChip::SortChip(
    const QString &label, const QString &value, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_onTap(std::move(onTap))
    , m_fade(new HoverFade(cs::chipMs, this, [this] { update(); }))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is painted by hand, so assistive tools would otherwise find no text on this
    // widget.
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
}

void SortChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_fade->animateTo(selected ? 1.0 : 0.0);
}

QSize SortChip::sizeHint() const
{
    // Measured with chipFont(), the font paintEvent() draws with, plus 16 pixels on each side: a
    // label 40 wide gives a chip 72 x 32.
    return {QFontMetrics(chipFont()).horizontalAdvance(m_label) + 32, 32};
}

void SortChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_fade->value();
    painter.setPen(QPen(cs::blend(cs::white(20), cs::accent, t), 1));
    painter.setBrush(cs::blend(cs::chipFill, cs::accent, t));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusCard,
        ui::style::radiusCard);
    painter.setFont(chipFont());
    painter.setPen(cs::blend(cs::excerptGrey, ui::style::primaryText, t));
    painter.drawText(rect(), Qt::AlignCenter, m_label);
    if (hasFocus()) {
        painter.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(1, 1, -1, -1), ui::style::radiusCard, ui::style::radiusCard);
    }
}

void SortChip::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_onTap) {
        m_onTap();
        return;
    }
    // Other keys, and these three when there is no callback, go to the base class, which normally
    // ignores them so that a parent can handle them.
    QWidget::keyPressEvent(event);
}

void SortChip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SortChip::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SortChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Testing the position at release lets the user cancel a press by dragging off the chip.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro::community
