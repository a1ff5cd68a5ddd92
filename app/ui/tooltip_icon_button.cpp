/*
 * Paints an icon in one of two greys and calls a stored callback when the left button is released
 * inside the widget; setActive switches both behaviours.
 */
#include "app/ui/tooltip_icon_button.h"

#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::ui {

TooltipIconButton::TooltipIconButton(QString icon, const QString &tooltip, bool enabled,
    std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_onTap(std::move(onTap))
{
    setFixedSize(30, 30);
    setToolTip(tooltip);
    // Gives m_enabled its first value, as the member has no initialiser.
    setActive(enabled);
}

void TooltipIconButton::setActive(bool enabled)
{
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TooltipIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    IconSet::paint(p, m_icon, QRectF(5, 5, 20, 20), m_enabled ? style::midGrey : style::mutedText);
}

void TooltipIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_enabled && m_onTap && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint())) {
        // The callback may delete this button, so a local copy keeps the function alive while it
        // runs.
        auto tap = m_onTap;
        tap();
    }
}

} // namespace navro::ui
