/*
 * Draws a bar at a fractional entry position held by a spring controller. Each value change asks
 * for a repaint, and barRect() turns the value of that moment into a rectangle, so the bar moves
 * while the widget stays put.
 */
#include "app/shell/rail_selection_indicator.h"

#include "app/ui/spring_controller.h"
#include "app/ui/style.h"

#include <QPainter>

namespace navro::shell {

RailSelectionIndicator::RailSelectionIndicator(int selectedIndex, QWidget *parent)
    : QWidget(parent)
    , m_selectedIndex(selectedIndex)
    , m_controller(new ui::SpringController(selectedIndex, this))
{
    setObjectName(QStringLiteral("rail-selection-indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_controller, &ui::SpringController::valueChanged, this, [this] { update(); });
}

void RailSelectionIndicator::setSelectedIndex(int index)
{
    // Below, 1.0 is added to both sides because qFuzzyCompare is relative and unreliable near
    // zero, and 0 is a valid index.
    m_selectedIndex = index;
    // The controller springs (or jumps, with reduced motion) from where it is now.
    if (!qFuzzyCompare(m_controller->target() + 1.0, double(index) + 1.0)
        || !qFuzzyCompare(m_controller->value() + 1.0, double(index) + 1.0))
        m_controller->animateTo(index);
}

void RailSelectionIndicator::setOrigin(double left, double top)
{
    m_left = left;
    m_top = top;
    update();
}

double RailSelectionIndicator::value() const
{
    return m_controller->value();
}

QRectF RailSelectionIndicator::barRect() const
{
    // With m_top 0 and value 1.5 the slot starts at 78 and the bar at 89, halfway between entries
    // 1 and 2.
    const double slotTop = m_top + m_controller->value() * step;
    return QRectF(m_left, slotTop + (slotHeight - barHeight) / 2, barWidth, barHeight);
}

void RailSelectionIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::style::accent);
    painter.drawRoundedRect(barRect(), 2, 2);
}

} // namespace navro::shell
