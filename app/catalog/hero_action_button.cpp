/*
 * Implements two painted, clickable widgets: a large button with an icon and a label, and a
 * smaller text chip. Each measures its label in the same font it paints with, so the fixed size
 * from sizeHint() fits the text. Enter and leave events run a hover tween from 0 to 1, and each
 * step repaints with colours computed from that value. A left release inside the widget runs the
 * callback.
 */
#include "app/catalog/hero_action_button.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/tween.h"
#include "app/ui/focus_ring.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace cs = catalog::style;

namespace {

QFont buttonFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(ui::style::textLarge);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

HeroActionButton::HeroActionButton(
    const QString &label, QString icon, bool primary, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_primary(primary)
    , m_onTap(std::move(onTap))
    , m_hover(new Tween(0.0, cs::heroButtonHoverMs, easeInOut(), this, [this] { update(); }))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // The label is painted rather than held by a text widget, so assistive tools get it through
    // the accessible name.
    setAccessibleName(label);
    new ui::FocusRing(this, ui::style::radiusCard);
}

QSize HeroActionButton::sizeHint() const
{
    // Icon 18, gap 8 and 44 of padding, 22 on each side; paintEvent() relies on the same 18 and 8.
    return QSize(QFontMetrics(buttonFont(font())).horizontalAdvance(m_label) + 18 + 8 + 44, 46);
}

void HeroActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    // Ignores the tween while disabled, so a button disabled under the pointer loses its hover
    // look at once.
    const double h = isEnabled() ? m_hover->value() : 0.0;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_primary) {
        p.setPen(Qt::NoPen);
        p.setBrush(ui::style::blend(cs::accent, cs::accentDeep, h));
    } else {
        p.setPen(QPen(cs::whiteF(0.14 + 0.14 * h), 1.0));
        p.setBrush(cs::whiteF(0.08 + 0.06 * h));
    }
    p.drawRoundedRect(r, ui::style::radiusCard, ui::style::radiusCard);
    const QFont f = buttonFont(font());
    p.setFont(f);
    const int textWidth = QFontMetrics(f).horizontalAdvance(m_label);
    // Centres icon, gap and text as one group: 200 wide with a text of 100 gives x = 37, and the
    // text starts 26 further on, at 63.
    const double x = (width() - (18 + 8 + textWidth)) / 2.0;
    ui::IconSet::paint(p, m_icon, QRectF(x, (height() - 18) / 2.0, 18, 18), ui::style::white(255));
    p.setPen(ui::style::primaryText);
    p.drawText(
        QRectF(x + 26, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

void HeroActionButton::keyPressEvent(QKeyEvent *event)
{
    // Drops the keypad flag so that the keypad's Enter counts as an unmodified key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (m_onTap)
            m_onTap();
        // Returning without calling the base class leaves the event accepted, so the press does
        // not also reach the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void HeroActionButton::enterEvent(QEnterEvent *)
{
    m_hover->animateTo(1.0);
}

void HeroActionButton::leaveEvent(QEvent *)
{
    m_hover->animateTo(0.0);
}

// Qt does not deliver mouse events to a disabled widget, which is why isEnabled() is not tested
// here.
void HeroActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

HeroNavChip::HeroNavChip(const QString &label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_onTap(std::move(onTap))
    , m_hover(new Tween(0.0, cs::heroButtonHoverMs, easeInOut(), this, [this] { update(); }))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Shared by sizeHint() and paintEvent(); a change here alters the chip's width as well as its
// text.
QFont HeroNavChip::chipFont() const
{
    return ui::text::detailsItemName.withWeight(QFont::Medium).font(font());
}

QSize HeroNavChip::sizeHint() const
{
    return QSize(QFontMetrics(chipFont()).horizontalAdvance(m_label) + 24, 32);
}

void HeroNavChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One value drives border, fill and text: at h = 0.5 their opacities are 0.14, 0.07 and 0.85.
    const double h = m_hover->value();
    p.setPen(QPen(cs::whiteF(0.08 + 0.12 * h), 0.8));
    p.setBrush(cs::whiteF(0.04 + 0.06 * h));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusBadge,
        ui::style::radiusBadge);
    p.setFont(chipFont());
    p.setPen(cs::whiteF(0.70 + 0.30 * h));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

void HeroNavChip::enterEvent(QEnterEvent *)
{
    m_hover->animateTo(1.0);
}

void HeroNavChip::leaveEvent(QEvent *)
{
    m_hover->animateTo(0.0);
}

void HeroNavChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro
