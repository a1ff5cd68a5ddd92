#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

namespace navro::ui {

// The layer above a window's content that holds drawers, pop-overs, toasts and dialogs. Entries
// are child widgets of the window kept above every other child (also above children added
// later); an entry places itself and follows hostResized(). Delete an entry to remove it.
//
// A presented entry (present()) is a card the user works in: it takes the keyboard focus, Tab and
// Backtab move between its controls only, Escape runs its dismiss action, and the focus goes back
// to where it was once the entry is hidden or deleted.
class OverlayLayer : public QObject
{
    Q_OBJECT
public:
    // The layer of w's window, created on first use; nullptr for nullptr.
    static OverlayLayer *of(QWidget *w);

    QWidget *host() const { return m_host; }
    void insert(QWidget *entry);
    void present(QWidget *entry, std::function<void()> dismiss);
    QList<QWidget *> entries() const;
    // The presented entry that has the keyboard (the last one presented and still shown).
    QWidget *activeEntry() const;

signals:
    void hostResized(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Presented
    {
        QPointer<QWidget> entry;
        std::function<void()> dismiss;
        QPointer<QWidget> returnFocus;
    };

    explicit OverlayLayer(QWidget *host);
    void raiseEntries();
    bool handleKey(QEvent *event);
    void moveFocusWithin(QWidget *entry, bool forward);
    void release(QWidget *entry);

    QWidget *m_host;
    QList<QPointer<QWidget>> m_entries;
    QList<Presented> m_presented;
    bool m_raisePending = false;
    bool m_watchingKeys = false;
};

} // namespace navro::ui
