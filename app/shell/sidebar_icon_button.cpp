#include "app/shell/sidebar_icon_button.h"

#include "app/shell/sidebar_tooltip.h"

#include <QMouseEvent>

namespace navro::shell {

SidebarIconButton::SidebarIconButton(
    QWidget *content, std::function<void()> onTap, const QString &tooltip, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_onTap(std::move(onTap))
{
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    m_content->setParent(this);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    SidebarTooltip::install(this, tooltip);
}

void SidebarIconButton::setTooltip(const QString &text)
{
    SidebarTooltip::install(this, text);
}

QString SidebarIconButton::tooltip() const
{
    return SidebarTooltip::textOf(this);
}

void SidebarIconButton::click()
{
    if (m_onTap)
        m_onTap();
}

void SidebarIconButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void SidebarIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && inside && event->button() == Qt::LeftButton) {
        m_pressed = false;
        click();
        return;
    }
    m_pressed = false;
}

void SidebarIconButton::resizeEvent(QResizeEvent *)
{
    const QSize s = m_content->size();
    m_content->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

} // namespace navro::shell
