#include "app/ui/window_buttons_overlap.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace navro::ui {

namespace {

QWidget *windowButtonsOf(const QWidget *w)
{
    QWidget *window = w ? w->window() : nullptr;
    return window ? window->findChild<QWidget *>(windowButtonsObjectName) : nullptr;
}

class WindowButtonsWatch : public QObject
{
public:
    WindowButtonsWatch(QWidget *watched, std::function<void()> changed)
        : QObject(watched)
        , m_watched(watched)
        , m_changed(std::move(changed))
    {
        watched->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The widget just shown (never one being destroyed) is answered at once too: a page is
        // shown and then pictured for its slide in the same turn.
        if (object == m_watched && event->type() == QEvent::Show) {
            attach();
            if (m_changed)
                m_changed();
        }
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            // Answered a turn later, once: the widget may be in the middle of being made, laid
            // out or destroyed (a queued call to this watch, its child, goes with it).
            if (!m_pending) {
                m_pending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_pending = false;
                        attach();
                        if (m_changed)
                            m_changed();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Follows the buttons of the window `w` is in now (it may have been made before it had one).
    void attach()
    {
        QWidget *buttons = windowButtonsOf(m_watched);
        if (buttons == m_buttons)
            return;
        if (m_buttons)
            m_buttons->removeEventFilter(this);
        m_buttons = buttons;
        if (m_buttons)
            m_buttons->installEventFilter(this);
    }

    QWidget *m_watched;
    QPointer<QWidget> m_buttons;
    std::function<void()> m_changed;
    bool m_pending = false;
};

} // namespace

int windowButtonsOverlap(const QWidget *w)
{
    QWidget *buttons = windowButtonsOf(w);
    if (!buttons || !buttons->isVisible() || !w->isVisible())
        return 0;
    QWidget *window = w->window();
    const QRect mine = w->rect();
    const QRect theirs(w->mapFrom(window, buttons->mapTo(window, QPoint(0, 0))), buttons->size());
    if (!mine.intersects(theirs))
        return 0;
    return std::max(0, mine.right() - theirs.left() + 1);
}

void watchWindowButtons(QWidget *w, std::function<void()> changed)
{
    if (w)
        new WindowButtonsWatch(w, std::move(changed));
}

} // namespace navro::ui
