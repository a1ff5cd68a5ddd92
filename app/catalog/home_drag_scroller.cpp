#include "app/catalog/home_drag_scroller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

namespace navro {

namespace {

// The scroller that owns the running gesture; the others leave it alone until the release.
QPointer<HomeDragScroller> gestureOwner;

} // namespace

HomeDragScroller::HomeDragScroller(QAbstractScrollArea *area, Qt::Orientation orientation)
    : QObject(area)
    , m_area(area)
    , m_orientation(orientation)
{
    watch(area->viewport());
}

void HomeDragScroller::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

QAbstractScrollArea *HomeDragScroller::area() const
{
    // A checked cast: while the area is being destroyed it is only a widget, and the gesture
    // is over.
    return qobject_cast<QAbstractScrollArea *>(m_area.data());
}

int HomeDragScroller::value() const
{
    const QAbstractScrollArea *a = area();
    const QScrollBar *bar
        = m_orientation == Qt::Vertical ? a->verticalScrollBar() : a->horizontalScrollBar();
    return bar->value();
}

void HomeDragScroller::setValue(int value)
{
    QAbstractScrollArea *a = area();
    QScrollBar *bar
        = m_orientation == Qt::Vertical ? a->verticalScrollBar() : a->horizontalScrollBar();
    bar->setValue(value);
}

bool HomeDragScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (!area())
        return false;
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Widgets built later inside the area (rebuilt rows, new chips) drag it too.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_releasing)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_start = mouse->globalPosition();
        m_startValue = value();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (gestureOwner && gestureOwner != this)
            return false;
        const QPointF delta = mouse->globalPosition() - m_start;
        const double along = m_orientation == Qt::Vertical ? delta.y() : delta.x();
        const double across = m_orientation == Qt::Vertical ? delta.x() : delta.y();
        if (!m_dragging) {
            const int distance = QApplication::startDragDistance();
            if (std::abs(along) >= distance && std::abs(along) > std::abs(across)) {
                m_dragging = true;
                gestureOwner = this;
            } else if (std::abs(across) >= distance) {
                m_pressed = false; // the gesture goes the other way: not ours
                return false;
            } else {
                return false;
            }
        }
        setValue(m_startValue - int(std::lround(along)));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_releasing || mouse->button() != Qt::LeftButton)
            return false;
        const bool dragged = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (gestureOwner == this)
            gestureOwner = nullptr;
        if (!dragged)
            return false;
        // The pressed widget gets its release far outside itself, so that it resets its pressed
        // look and runs no tap.
        const QPointF outside(-100000.0, -100000.0);
        QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton,
            Qt::NoButton, mouse->modifiers());
        m_releasing = true;
        QApplication::sendEvent(watched, &release);
        m_releasing = false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace navro
