/*
 * Draws a focus ring for a control that shows none, by painting it on the frame that surrounds the
 * control. The frame filters the control's events: a focus change only asks for a repaint, and
 * paintEvent() then looks up the focus itself. Key presses are offered to the callbacks before the
 * control sees them.
 */
#include "app/ui/focus_ring_frame.h"

#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace navro::ui {

FocusRingFrame::FocusRingFrame(QWidget *control, int radius, int margin, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
    , m_radius(radius)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(control);
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
    // Focus given to the frame goes to the control.
    setFocusProxy(control);
}

void FocusRingFrame::paintEvent(QPaintEvent *)
{
    if (!m_control || !m_control->hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style::accentLight, style::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(m_control->geometry()).adjusted(-2, -2, 2, 2);
    painter.drawRoundedRect(ring, m_radius + 2, m_radius + 2);
}

bool FocusRingFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            if (m_onActivate && key->modifiers() == Qt::NoModifier
                && (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space)) {
                // The call runs on a copy, so a callback that calls setOnActivate() does not
                // destroy the function it is running in.
                auto activate = m_onActivate;
                activate();
                return true;
            }
            // Unlike activation, arrows count with modifiers held too.
            if (m_onArrow
                && (code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up
                    || code == Qt::Key_Down)) {
                auto arrow = m_onArrow;
                arrow(code);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace navro::ui
