#pragma once

#include "app/catalog/chapter_page.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QWidget>

namespace navro {

class ReaderPageView;
class Tween;

// The reader's horizontal pager: one page at a time, turned with an ease-out slide (the page-turn
// duration). Page widgets are made when first needed; the zoom of each page index is kept for as
// long as the pager lives, also across chapters (page 3 of the next chapter opens as page 3 was
// left); the pictures of the page on show and its neighbours are loaded (decoded at the size they
// are shown at) ahead of the turn, and those far away are released.
class ReaderPagedView : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderPagedView(QWidget *parent = nullptr);

    // Shows these pages at `index` (no animation); the widgets of earlier pages go.
    void setPages(const QList<ChapterPage> &pages, int index);
    // Turns to `index` over the page-turn duration; settled(index) follows.
    void turnTo(int index);
    // Moves to `index` at once; settled(index) follows.
    void jumpTo(int index);
    // Shows the pager part way between pages (a frame of a turn) without settling.
    void showPosition(double position);
    // The page the pager rests on (or is turning to).
    int currentIndex() const { return m_target; }
    bool isTurning() const;
    int pageCount() const { return int(m_pages.size()); }
    // The page's widget, or nullptr when not made yet.
    ReaderPageView *pageView(int index) const;

signals:
    void settled(int index);
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    ReaderPageView *makePage(int index);

    QList<ChapterPage> m_pages;
    QList<ReaderPageView *> m_views;
    struct Zoom
    {
        double scale = 1.0;
        QPointF pan;
    };
    QHash<int, Zoom> m_zooms; // by page index, kept across setPages
    Tween *m_position;
    int m_target = 0;
    bool m_quiet = false;
};

} // namespace navro
