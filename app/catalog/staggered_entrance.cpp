/*
 * Wraps a child widget and drives its opacity and vertical offset from one spring value. A
 * one-shot timer leads to start(), which rewinds the spring to 0 and runs it forward; its signals
 * call apply(), which positions the child. The first show, or an earlier motion change, settles
 * whether the item animates.
 */
#include "app/catalog/staggered_entrance.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"
#include "app/ui/spring_controller.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>

namespace navro {

StaggeredEntrance::StaggeredEntrance(
    QWidget *child, int index, int cutoff, int stepDelayMs, double rise, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_index(index)
    , m_cutoff(cutoff)
    , m_rise(rise)
{
    m_child->setParent(this);
    if (m_index >= m_cutoff) {
        m_started = true;
        return;
    }
    // Starting at 1.0 keeps the child in place while the timer runs; with a step of 34 ms, index 3
    // waits 102 ms.
    m_spring = new ui::SpringController(1.0, this, ui::SpringDescription {1.0, 170.0, 26.0});
    connect(m_spring, &ui::SpringController::valueChanged, this, [this] { apply(); });
    connect(m_spring, &ui::SpringController::settled, this, [this] { apply(); });
    m_timer = ui::AnimationDriver::instance().schedule(qint64(stepDelayMs) * m_index, this, [this] {
        m_timer = 0;
        start();
    });
    connect(&ui::MotionSettings::instance(), &ui::MotionSettings::animationsEnabledChanged, this,
        [this] { checkMotion(); });
}

StaggeredEntrance::~StaggeredEntrance()
{
    if (m_timer)
        ui::AnimationDriver::instance().cancel(m_timer);
}

double StaggeredEntrance::value() const
{
    return m_spring ? m_spring->value() : 1.0;
}

// m_decided latches the first check that finds animations enabled, so later changes leave this
// entrance alone. Items past the cut-off have no spring and return at m_started.
void StaggeredEntrance::checkMotion()
{
    if (m_decided || m_started)
        return;
    if (!ui::animationsEnabled()) {
        m_started = true;
        m_spring->setValue(1.0);
        if (m_timer) {
            ui::AnimationDriver::instance().cancel(m_timer);
            m_timer = 0;
        }
        apply();
        return;
    }
    m_decided = true;
}

void StaggeredEntrance::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    checkMotion();
}

void StaggeredEntrance::start()
{
    // The timer fires once, so an item hidden at that moment stays in place and skips its
    // entrance.
    if (m_started || !isVisible())
        return;
    m_started = true;
    m_spring->setValue(0.0);
    m_spring->animateForward();
}

void StaggeredEntrance::apply()
{
    const double v = value();
    const double opacity = std::clamp(v, 0.0, 1.0);
    const bool settled = !m_spring || (!m_spring->isAnimating() && v >= 1.0);
    if (settled) {
        if (m_opacity) {
            m_child->setGraphicsEffect(nullptr); // deletes the effect
            m_opacity = nullptr;
        }
    } else {
        if (!m_opacity) {
            m_opacity = new QGraphicsOpacityEffect(m_child);
            m_child->setGraphicsEffect(m_opacity);
        }
        m_opacity->setOpacity(opacity);
    }
    // With a rise of 18, v = 0.5 puts the child 9 pixels down at half opacity.
    m_child->setGeometry(0, int(std::lround((1.0 - v) * m_rise)), width(), height());
}

void StaggeredEntrance::resizeEvent(QResizeEvent *)
{
    apply();
}

} // namespace navro
