#pragma once

#include "app/ui/style.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace navro::ui {

class SnapshotCanvas;

// Shows one of several pages while keeping all of them alive, so each keeps its state. A change
// of index plays the page-stack transition: the page left is dimmed by a scrim while it slides and
// shrinks slightly away and is hidden at 12 %; the new page then slides and grows into place.
// Transitions paint snapshots; pages themselves are never rebuilt by the stack.
class AnimatedPageStack : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = style::pageStackMs;

    // How one page is drawn for transition progress t.
    struct Layer
    {
        bool visible = false;
        bool plain = false; // shown as is, no transform
        double fade = 1.0;
        double shift = 0.0;
        double scale = 1.0;
        double scrimOpacity = 0.0;
    };
    static Layer layerFor(
        int k, int current, int previous, double t, double windowWidth, bool reduced);

    explicit AnimatedPageStack(QWidget *parent = nullptr);

    // Replaces the pages (the stack takes them as children). A different number of pages than
    // before ends any transition at the clamped index; the same number goes to index animated.
    void setPages(const QList<QWidget *> &pages, int index = 0);
    // The view's index changed: goTo(index).
    void setIndex(int index) { goTo(index); }

    int pageCount() const { return int(m_pages.size()); }
    QWidget *page(int i) const { return m_pages.value(i).data(); }
    int clampIndex(int index) const;
    void goTo(int index);
    void jumpTo(int index);

    int current() const { return m_current; }
    int previous() const { return m_previous; }
    double progress() const { return m_progress; }
    bool isRunning() const { return m_ticker != 0; }
    bool isTransitioning() const { return m_previous != m_current; }

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick(qint64 now);
    void stopController();
    void complete();
    void applyVisibility();
    void paintFrame(QPainter &painter, const QRect &area);
    QPixmap snapshot(int index);

    QList<QPointer<QWidget>> m_pages;
    int m_current = 0;
    int m_previous = 0;
    double m_progress = 1.0;
    double m_from = 0.0;
    qint64 m_startMs = 0;
    quint64 m_ticker = 0;
    QHash<int, QPixmap> m_shots;
    SnapshotCanvas *m_canvas;
};

} // namespace navro::ui
