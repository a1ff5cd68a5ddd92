/*
 * Draws a reaction control, an icon with an optional label, and turns clicks and key presses into
 * one callback. The setters store what is shown and ask for a repaint, and also for a new layout
 * where the width may change. sizeHint() and paintEvent() compute the same font, gap and padding
 * separately, so a change to one must be made in the other. Hover strength comes from a fade
 * object that triggers update() as it runs.
 */
#include "app/community/reaction_button.h"

#include "app/community/community_style.h"
#include "app/community/hover_fade.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int padX = 10;
constexpr int padY = 6;

QFont labelFont(int px, bool active, bool boxed)
{
    QFont font;
    font.setPixelSize(px);
    // A boxed label has the same weight in both states, so its width stays put when toggled; a
    // plain one grows bolder when active, which is why setActive() also updates the geometry.
    font.setWeight(active || boxed ? QFont::DemiBold : QFont::Medium);
    return font;
}

} // namespace

ReactionButton::ReactionButton(Look look, QString icon, double iconSize, int fontPx,
    QColor activeColour, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_fontPx(fontPx)
    , m_activeColour(activeColour)
    , m_onTap(std::move(onTap))
    , m_hover(new HoverFade(cs::hoverMs, this, [this] { update(); }))
{
    setAttribute(Qt::WA_Hover);
    // With a fixed policy the layout gives the button exactly its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateCursor();
    // Reached by Tab and pressed by Enter or Space as by a click (not while a reaction is on its
    // way: the focus stays, the press does nothing).
    // A click leaves the focus where it was (a liked card far off the screen is not held for it).
    ui::KeyActivation::install(
        this, ui::style::radiusBadge,
        [this] {
            if (m_enabled && m_onTap)
                m_onTap();
        },
        Qt::TabFocus);
}

void ReactionButton::setIcon(QString icon)
{
    m_icon = icon;
    update();
}

void ReactionButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

void ReactionButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateGeometry();
    update();
}

void ReactionButton::setTapEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The highlight is dropped at once here instead of fading out.
    if (!enabled)
        m_hover->setValue(0.0);
    updateCursor();
    update();
}

void ReactionButton::updateCursor()
{
    if (m_enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QColor ReactionButton::contentColour() const
{
    // Disabled is tested first, so an active button loses its colour too while taps are off.
    if (!m_enabled)
        return cs::whiteF(0.3);
    if (m_active)
        return m_activeColour;
    return cs::idleGrey;
}

QSize ReactionButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont(m_fontPx, m_active, m_look == Look::boxed));
    const int gap = m_look == Look::boxed ? 8 : 6;
    const int text = m_label.isEmpty() ? 0 : gap + metrics.horizontalAdvance(m_label);
    const int h = qMax(int(std::ceil(m_iconSize)), metrics.height()) + 2 * padY;
    // For example, a boxed 20 px icon with a label 24 px wide gives 20 + (8 + 24) + 20 = 72 px;
    // without a label the gap goes as well, leaving 40.
    return {int(std::ceil(m_iconSize)) + text + 2 * padX, h};
}

void ReactionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels, keeping it sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double hover = m_hover->value();
    QColor colour = contentColour();
    // The active box takes precedence over the hover fill, so a boxed button that is active looks
    // the same under the pointer.
    if (m_look == Look::boxed && m_active) {
        painter.setBrush(cs::withAlphaF(m_activeColour, 0.16));
        painter.setPen(QPen(cs::withAlphaF(m_activeColour, 0.45), 1));
        painter.drawRoundedRect(box, ui::style::radiusBadge, ui::style::radiusBadge);
    } else if (hover > 0 && m_enabled) {
        painter.setPen(Qt::NoPen);
        // The fill's strength follows the fade: halfway, at 0.5, it is white(5) of at most
        // white(10).
        painter.setBrush(cs::white(int(std::lround(10 * hover))));
        painter.drawRoundedRect(box, ui::style::radiusBadge, ui::style::radiusBadge);
        if (m_look == Look::boxed)
            colour = cs::blend(cs::idleGrey, cs::excerptGrey, hover);
    }
    const double iconTop = (height() - m_iconSize) / 2;
    // A whole-number size is drawn as a pixmap at a rounded position; a fractional one, such as
    // 18.5, is painted into an exact rectangle instead.
    if (m_iconSize == std::floor(m_iconSize))
        painter.drawPixmap(QPoint(padX, qRound(iconTop)),
            ui::IconSet::pixmap(m_icon, int(m_iconSize), colour, devicePixelRatioF()));
    else
        ui::IconSet::paint(painter, m_icon, QRectF(padX, iconTop, m_iconSize, m_iconSize), colour);
    if (m_label.isEmpty())
        return;
    const QFont font = labelFont(m_fontPx, m_active, m_look == Look::boxed);
    painter.setFont(font);
    painter.setPen(colour);
    const int gap = m_look == Look::boxed ? 8 : 6;
    const QRectF textBox(padX + m_iconSize + gap, 0, width(), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

void ReactionButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    if (m_enabled)
        m_hover->animateTo(1.0);
}

void ReactionButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    // Not tied to m_enabled, unlike entering, so a highlight always fades once the pointer has
    // gone.
    m_hover->animateTo(0.0);
}

void ReactionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, so the position check lets the user
    // cancel by dragging off before letting go.
    if (event->button() == Qt::LeftButton && m_enabled
        && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    // Accepted even when nothing was triggered, which keeps the release from going on to the
    // parent widget.
    event->accept();
}

} // namespace navro::community
