/*
 * A window button that paints its own hover fill and glyph and runs its action when the left
 * button is released over it. Hover changes go through setHovered(), which keeps the fill, the
 * tooltip delay and the tooltip in step.
 */
#include "app/ui/title_bar_button.h"

#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace navro::ui {

TitleBarButton::TitleBarButton(QString icon, const QString &tooltip, std::function<void()> action,
    bool isClose, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_tooltip(tooltip)
    , m_action(std::move(action))
    , m_close(isClose)
{
    setFixedSize(46, style::titleBarHeight);
    setAccessibleName(tooltip);
    m_tooltipTimer.setSingleShot(true);
    m_tooltipTimer.setInterval(style::tooltipDelayMs);
    connect(&m_tooltipTimer, &QTimer::timeout, this, [this]() {
        if (m_hovered)
            QToolTip::showText(mapToGlobal(QPoint(0, height())), m_tooltip, this);
    });
}

void TitleBarButton::setHovered(bool hovered)
{
    // A repeated call with the same state must not restart the tooltip delay.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (hovered) {
        m_tooltipTimer.start();
    } else {
        m_tooltipTimer.stop();
        QToolTip::hideText();
    }
    update();
}

void TitleBarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_hovered)
        p.fillRect(rect(), m_close ? style::closeHover : style::whiteF(0.08));
    IconSet::paint(p, m_icon, QRectF((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14),
        ui::style::white(255));
}

void TitleBarButton::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void TitleBarButton::leaveEvent(QEvent *)
{
    setHovered(false);
}

void TitleBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so the
    // position is checked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_action) {
        // A copy, because the action may destroy this button while it runs.
        auto action = m_action;
        action();
    }
}

} // namespace navro::ui
