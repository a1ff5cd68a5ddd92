#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace navro::ui {

// The layer above a window's content that holds drawers, pop-overs, toasts and dialogs. Entries
// are child widgets of the window kept above every other child (also above children added
// later); an entry places itself and follows hostResized(). Delete an entry to remove it.
class OverlayLayer : public QObject
{
    Q_OBJECT
public:
    // The layer of w's window, created on first use; nullptr for nullptr.
    static OverlayLayer *of(QWidget *w);

    QWidget *host() const { return m_host; }
    void insert(QWidget *entry);
    QList<QWidget *> entries() const;

signals:
    void hostResized(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayLayer(QWidget *host);
    void raiseEntries();

    QWidget *m_host;
    QList<QPointer<QWidget>> m_entries;
    bool m_raisePending = false;
};

} // namespace navro::ui
