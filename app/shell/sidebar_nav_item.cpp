/*
 * Draws a section entry and passes its taps to the stored action. The SpringHover child covers the
 * slot and takes the mouse, so the item follows hover and press through an event filter and paints
 * the highlight behind that child; taps come back through the hover's callback into click().
 * Selection is separate: setSelected() changes the flag that the glyph reads, and click() itself
 * does not touch it.
 */
#include "app/shell/sidebar_nav_item.h"

#include "app/shell/sidebar_tooltip.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"

#include <QEvent>
#include <QPainter>

namespace navro::shell {

namespace {

// The entry's glyph, 44 x 44 with the 24 px icon centred.
class NavGlyph : public QWidget
{
public:
    NavGlyph(QString icon, const bool *selected)
        : m_icon(icon)
        , m_selected(selected)
    {
        setFixedSize(44, 44);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor colour = *m_selected ? ui::style::primaryText : ui::style::iconGrey;
        ui::IconSet::paint(painter, m_icon, QRectF(10, 10, 24, 24), colour);
    }

private:
    QString m_icon;
    // Points at the owning item's flag, so the glyph keeps no copy; the item must outlive it and
    // ask for the repaint when the flag changes.
    const bool *m_selected;
};

} // namespace

SidebarNavItem::SidebarNavItem(
    QString icon, const QString &label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_label(label)
    , m_onTap(std::move(onTap))
{
    setFixedSize(44, 44);
    m_glyph = new NavGlyph(icon, &m_selected);
    ui::SpringHover::Options options;
    options.hoverScale = 1.03;
    options.pressScale = 0.97;
    // The highlight comes from this item's paintEvent(), so the hover's own tint stays off.
    options.tintEnabled = false;
    options.borderRadius = ui::style::radiusCard;
    m_hover = new ui::SpringHover(
        m_glyph, [this] { click(); }, options, this);
    m_hover->setGeometry(rect());
    m_hover->setCursor(Qt::PointingHandCursor);
    m_hover->installEventFilter(this);
    SidebarTooltip::install(m_hover, label);
}

void SidebarNavItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_glyph->update();
}

void SidebarNavItem::click()
{
    if (m_onTap)
        m_onTap();
}

bool SidebarNavItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hover) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            update();
            break;
        case QEvent::Leave:
            m_hovered = false;
            m_pressed = false;
            update();
            break;
        case QEvent::MouseButtonPress:
            m_pressed = true;
            update();
            break;
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            update();
            break;
        default:
            break;
        }
    }
    // The base returns false, so the events noted here still go on to m_hover.
    return QWidget::eventFilter(watched, event);
}

void SidebarNavItem::paintEvent(QPaintEvent *)
{
    if (!m_hovered && !m_pressed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A press takes precedence over hover: with both flags set the value is 0.10, with hover alone
    // 0.06.
    painter.setBrush(ui::style::whiteF(m_pressed ? 0.10 : 0.06));
    painter.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
}

} // namespace navro::shell
