#include "app/ui/key_activation.h"

#include "app/ui/arrow_focus.h"
#include "app/ui/focus_ring.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace navro::ui {

KeyActivation *KeyActivation::install(
    QWidget *control, double radius, std::function<void()> onActivate, Qt::FocusPolicy policy)
{
    control->setFocusPolicy(policy);
    ArrowFocus::setItem(control);
    auto *activation = new KeyActivation(control, std::move(onActivate));
    // The ring is made the first time the control takes the focus: most cards and rows of a long
    // list never do, and each would otherwise carry a hidden widget from the start.
    activation->m_ringRadius = radius;
    return activation;
}

KeyActivation *KeyActivation::attach(QWidget *control, std::function<void()> onActivate)
{
    return new KeyActivation(control, std::move(onActivate));
}

KeyActivation::KeyActivation(QWidget *control, std::function<void()> onActivate)
    : QObject(control)
    , m_control(control)
    , m_onActivate(std::move(onActivate))
{
    control->installEventFilter(this);
}

bool KeyActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (m_ringRadius) {
            new FocusRing(m_control, *m_ringRadius); // shows itself: the control has the focus
            m_ringRadius.reset();
        }
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            ArrowFocus::ensureVisible(m_control);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_onActivate) {
            // The action may delete the control (and this object with it).
            auto activate = m_onActivate;
            activate();
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return ArrowFocus::move(m_control, key->key());
    default:
        return false;
    }
}

} // namespace navro::ui
