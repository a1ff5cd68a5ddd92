/*
 * Runs a callback after the view's first paint event. The filter created by watch lives as the
 * view's child; eventFilter unhooks it and leaves both callback and deletion to the event loop.
 * Without a view, the callback is queued at once.
 */
#include "app/first_paint_watcher.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace navro {

FirstPaintWatcher::FirstPaintWatcher(QWidget *view, std::function<void()> onFirstPaint)
    : QObject(view)
    , m_onFirstPaint(std::move(onFirstPaint))
{
    view->installEventFilter(this);
}

void FirstPaintWatcher::watch(QWidget *view, std::function<void()> onFirstPaint)
{
    if (!view) {
        QTimer::singleShot(0, std::move(onFirstPaint));
        return;
    }
    new FirstPaintWatcher(view, std::move(onFirstPaint));
}

bool FirstPaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_onFirstPaint) {
        watched->removeEventFilter(this);
        // After the frame is on screen, not inside its paint.
        QTimer::singleShot(0, std::move(m_onFirstPaint));
        // A moved-from function is in an unspecified state; null makes the test above fail.
        m_onFirstPaint = nullptr;
        deleteLater();
    }
    return false;
}

} // namespace navro
