#include "app/ui/overlay_layer.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>

namespace navro::ui {

namespace {

bool takesTab(const QWidget *w, const QWidget *entry)
{
    return w != entry && entry->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(entry)
        && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// A focused control inside a scrolling area is scrolled into view.
void revealInScrollArea(QWidget *w, const QWidget *entry)
{
    for (QWidget *p = w->parentWidget(); p && p != entry; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(w);
            return;
        }
    }
}

} // namespace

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

void OverlayLayer::present(QWidget *entry, std::function<void()> dismiss)
{
    if (!entry)
        return;
    QWidget *before = QApplication::focusWidget();
    if (!before || before->window() != m_host)
        before = m_host->focusWidget();
    insert(entry);
    release(entry);
    m_presented.append({entry, std::move(dismiss), before});
    connect(entry, &QObject::destroyed, this, [this] { release(nullptr); });
    if (!m_watchingKeys) {
        // Key presses go to the focused control; the layer sees them first, so that Escape and
        // Tab work wherever the focus sits inside the entry.
        qApp->installEventFilter(this);
        m_watchingKeys = true;
    }
    entry->setFocus(Qt::PopupFocusReason);
}

QWidget *OverlayLayer::activeEntry() const
{
    for (auto it = m_presented.crbegin(); it != m_presented.crend(); ++it) {
        if (it->entry && !it->entry->isHidden())
            return it->entry;
    }
    return nullptr;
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
    const QEvent::Type type = event->type();
    if (watched == m_host) {
        if (type == QEvent::Resize) {
            emit hostResized(m_host->size());
        } else if (type == QEvent::ChildAdded && !m_raisePending) {
            // Content added after an entry must stay below it.
            m_raisePending = true;
            QTimer::singleShot(0, this, [this]() {
                m_raisePending = false;
                raiseEntries();
            });
        }
    }
    if (!m_watchingKeys)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        if (auto *target = qobject_cast<QWidget *>(watched); target && target->window() == m_host)
            return handleKey(event);
    } else if (type == QEvent::Hide) {
        // A presented entry that is hidden is done: the focus goes back.
        for (const Presented &p : std::as_const(m_presented)) {
            if (p.entry == watched && p.entry->isHidden()) {
                release(p.entry);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void OverlayLayer::raiseEntries()
{
    for (QWidget *e : entries())
        e->raise();
}

bool OverlayLayer::handleKey(QEvent *event)
{
    QWidget *entry = activeEntry();
    if (!entry)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool escape = key->key() == Qt::Key_Escape && mods == Qt::NoModifier;
    const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (!escape && !tab)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape belongs to the open entry, not to a window shortcut.
        if (escape) {
            event->accept();
            return true;
        }
        return false;
    }
    // Whichever control of the window has the focus, the open entry takes the key first.
    if (escape) {
        for (const Presented &p : std::as_const(m_presented)) {
            if (p.entry == entry) {
                auto dismiss = p.dismiss; // may delete the entry and change the list
                if (dismiss)
                    dismiss();
                break;
            }
        }
        return true;
    }
    moveFocusWithin(entry, key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    return true;
}

void OverlayLayer::moveFocusWithin(QWidget *entry, bool forward)
{
    // The entry's controls in the window's focus order.
    QList<QWidget *> chain;
    QWidget *w = entry;
    do {
        if (takesTab(w, entry))
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w && w != entry);
    if (chain.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    int index = focus ? int(chain.indexOf(focus)) : -1;
    if (index < 0)
        index = forward ? int(chain.size()) - 1 : 0; // from the entry itself: first or last
    const int next = (index + (forward ? 1 : -1) + int(chain.size())) % int(chain.size());
    QWidget *target = chain.at(next);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    revealInScrollArea(target, entry);
}

void OverlayLayer::release(QWidget *entry)
{
    // entry null: drop every record whose entry was deleted.
    QPointer<QWidget> returnFocus;
    bool released = false;
    for (qsizetype i = m_presented.size() - 1; i >= 0; --i) {
        const Presented &p = m_presented.at(i);
        if ((entry && p.entry == entry) || !p.entry) {
            returnFocus = p.returnFocus;
            m_presented.removeAt(i);
            released = true;
        }
    }
    if (m_presented.isEmpty() && m_watchingKeys) {
        qApp->removeEventFilter(this);
        m_watchingKeys = false;
    }
    if (!released)
        return;
    QWidget *const below = activeEntry();
    if (!below) {
        if (returnFocus && returnFocus->isVisible())
            returnFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    // An entry stays open below the one that went: the focus goes back into it (to the control
    // that opened the one above when it is there), never to the window behind its barrier.
    if (returnFocus && returnFocus->isVisible() && below->isAncestorOf(returnFocus)) {
        returnFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != below && !below->isAncestorOf(focus)))
        below->setFocus(Qt::PopupFocusReason);
}

} // namespace navro::ui
