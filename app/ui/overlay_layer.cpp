#include "app/ui/overlay_layer.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>

namespace navro::ui {

OverlayLayer *OverlayLayer::of(QWidget *w)
{
    if (!w)
        return nullptr;
    QWidget *host = w->window();
    if (auto *existing = host->findChild<OverlayLayer *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new OverlayLayer(host);
}

OverlayLayer::OverlayLayer(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    host->installEventFilter(this);
}

void OverlayLayer::insert(QWidget *entry)
{
    if (!entry)
        return;
    entry->setParent(m_host);
    m_entries.removeAll(nullptr);
    m_entries.removeAll(entry);
    m_entries.append(entry);
    entry->show();
    entry->raise();
}

QList<QWidget *> OverlayLayer::entries() const
{
    QList<QWidget *> list;
    for (const auto &e : m_entries) {
        if (e && e->parentWidget() == m_host)
            list.append(e);
    }
    return list;
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Resize) {
            emit hostResized(m_host->size());
        } else if (event->type() == QEvent::ChildAdded && !m_raisePending) {
            // Content added after an entry must stay below it.
            m_raisePending = true;
            QTimer::singleShot(0, this, [this]() {
                m_raisePending = false;
                raiseEntries();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void OverlayLayer::raiseEntries()
{
    for (QWidget *e : entries())
        e->raise();
}

} // namespace navro::ui
