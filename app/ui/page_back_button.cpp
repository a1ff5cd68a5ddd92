/*
 * Draws a back arrow on a faint box that brightens under the pointer, and asks the enclosing
 * navigator to go back when clicked. The enter and leave handlers keep the hover flag that
 * painting reads.
 */
#include "app/ui/page_back_button.h"

#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::ui {

PageBackButton::PageBackButton(QWidget *parent, int size)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Back"));
}

void PageBackButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 px border lies on whole pixels and is not clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(style::whiteF(0.05), 1));
    p.setBrush(style::whiteF(m_hovered ? 0.10 : 0.05));
    p.drawRoundedRect(r, style::radiusControl, style::radiusControl);
    const double icon = 16.0;
    IconSet::paint(p, QStringLiteral("arrow_back_ios_new"),
        QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), ui::style::white(255));
}

void PageBackButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void PageBackButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void PageBackButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release dragged off the button still arrives here, and counts as a change of mind.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Looked up at each click; without a navigator nothing happens.
    if (Navigator *nav = Navigator::of(this))
        nav->maybePop();
}

} // namespace navro::ui
