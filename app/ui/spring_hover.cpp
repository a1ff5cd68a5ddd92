/*
 * Turns pointer events into a target between -1 (pressed) and 1 (hovered), with 0 at rest, and
 * springs one value towards it. setHovered() and setPressed() choose the target, springToTarget()
 * hands it to the controller, and each valueChanged runs applyValue(), which sets the scale and
 * asks for a repaint that draws the tint from the same value. Focus bypasses the spring and only
 * repaints.
 */
#include "app/ui/spring_hover.h"

#include "app/ui/motion_settings.h"
#include "app/ui/scale_effect.h"
#include "app/ui/spring_controller.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace navro::ui {

SpringHover::SpringHover(
    QWidget *child, std::function<void()> onTap, Options options, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_options(options)
    , m_effect(new ScaleEffect(this))
{
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        layout->addWidget(m_child);
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setGraphicsEffect(m_effect);
    setOnTap(std::move(onTap));
}

void SpringHover::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
}

SpringController *SpringHover::controller()
{
    // Created on the first target change, so a wrapper nobody touches has no controller; value()
    // reads 0 until then.
    if (!m_controller) {
        m_controller = new SpringController(0.0, this);
        connect(m_controller, &SpringController::valueChanged, this, &SpringHover::applyValue);
    }
    return m_controller;
}

double SpringHover::value() const
{
    return m_controller ? m_controller->value() : 0.0;
}

double SpringHover::scaleFor(double v, const Options &options)
{
    if (!options.scaleEnabled)
        return 1.0;
    // The sign of v picks the range: with the default options v = 0.5 gives 1 + 0.03 x 0.5 =
    // 1.015, and v = -1 gives 0.97.
    if (v >= 0)
        return 1.0 + (options.hoverScale - 1.0) * clampUnit(v);
    return 1.0 - (1.0 - options.pressScale) * clampUnit(-v);
}

double SpringHover::currentScale() const
{
    return scaleFor(value(), m_options);
}

void SpringHover::springToTarget()
{
    const double target = std::clamp(m_target, -1.0, 1.0);
    if (!animationsEnabled()) {
        controller()->setValue(target);
        applyValue();
        return;
    }
    controller()->animateTo(target);
}

void SpringHover::applyValue()
{
    m_effect->setScale(currentScale());
    update();
}

void SpringHover::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // A press outranks hover: while the target is -1, entering leaves it there.
    if (m_target >= 0)
        m_target = hovered ? 1.0 : 0.0;
    else if (!hovered)
        m_target = 0.0; // the pointer left while pressed
    springToTarget();
}

void SpringHover::setPressed(bool pressed)
{
    const double before = m_target;
    m_pressed = pressed;
    m_target = pressed ? -1.0 : (m_hovered ? 1.0 : 0.0);
    // Compares targets, not pressed flags: when the pointer left during the press the target is
    // already 0, and the release starts no second spring.
    if (m_target != before)
        springToTarget();
}

void SpringHover::paintEvent(QPaintEvent *)
{
    const double v = value();
    if (!m_options.tintEnabled && !m_focused)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 2 px ring pen falls outside r, so the 1 px inset keeps the ring inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = m_options.borderRadius;
    if (m_options.tintEnabled) {
        const int alpha = qRound((v >= 0 ? 15 : 25) * clampUnit(std::abs(v)));
        if (alpha > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(style::white(alpha));
            p.drawRoundedRect(r, radius, radius);
        }
    }
    if (m_focused) {
        p.setPen(QPen(style::accentLight, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
}

void SpringHover::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void SpringHover::leaveEvent(QEvent *)
{
    setHovered(false);
}

void SpringHover::mousePressEvent(QMouseEvent *event)
{
    // Ignored events go on to the parent widget, so a wrapper without a callback does not swallow
    // clicks.
    if (!m_onTap || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setPressed(true);
}

void SpringHover::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_onTap || !m_pressed) {
        event->ignore();
        return;
    }
    // Runs before the tap, since this object may be gone once the callback returns.
    setPressed(false);
    if (rect().contains(event->position().toPoint())) {
        auto tap = m_onTap; // the callback may replace or delete this wrapper
        tap();
    }
}

void SpringHover::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
            || event->key() == Qt::Key_Space)) {
        // The same local copy as on release, so that setOnTap() inside the callback cannot destroy
        // the function while it runs.
        auto tap = m_onTap;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SpringHover::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    update();
    QWidget::focusInEvent(event);
}

void SpringHover::focusOutEvent(QFocusEvent *event)
{
    m_focused = false;
    update();
    QWidget::focusOutEvent(event);
}

} // namespace navro::ui
