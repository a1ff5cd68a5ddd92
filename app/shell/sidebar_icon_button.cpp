/*
 * Turns mouse and key input on a fixed-size widget into one stored action. A left press arms
 * m_pressed, and a left release inside the button then ends in click(), as do Enter and Space. The
 * content and the focus ring are children that let the mouse through, so presses land on the
 * button itself. The focus events show and hide the ring.
 */
#include "app/shell/sidebar_icon_button.h"

#include "app/shell/sidebar_tooltip.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro::shell {

namespace {

// The keyboard focus ring, drawn above the button's content.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on its path, so the outline is pulled in by half the pen width;
        // otherwise its outer half would be clipped at the widget's edge.
        const double inset = ui::style::focusRingWidth / 2;
        painter.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
            ui::style::radiusPanel, ui::style::radiusPanel);
    }
};

} // namespace

SidebarIconButton::SidebarIconButton(
    QWidget *content, std::function<void()> onTap, const QString &tooltip, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_onTap(std::move(onTap))
{
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    // Tab focus without click focus: a mouse press does not bring up the ring.
    setFocusPolicy(Qt::TabFocus);
    m_content->setParent(this);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring = new FocusRing(this);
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

void SidebarIconButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric pad carries KeypadModifier, so that flag is masked out before the test
    // for a plain key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SidebarIconButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_ring->setGeometry(rect());
    m_ring->raise();
    m_ring->show();
}

void SidebarIconButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_ring->hide();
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
        // Cleared before the action runs, so an action that opens a nested event loop leaves no
        // press armed.
        m_pressed = false;
        click();
        return;
    }
    m_pressed = false;
}

void SidebarIconButton::resizeEvent(QResizeEvent *)
{
    const QSize s = m_content->size();
    // Uses the content's size at this moment: content 24 px wide goes to x = (44 - 24) / 2 = 10.
    m_content->move((width() - s.width()) / 2, (height() - s.height()) / 2);
    m_ring->setGeometry(rect());
}

} // namespace navro::shell
