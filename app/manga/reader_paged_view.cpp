/*
 * Drives a horizontal pager from one fractional value, the tween's position counted in pages,
 * which decides what is placed, loaded or released. Turning, jumping and direct positioning change
 * that value; the tween's callback then lays out the pages and reports settling once it rests on
 * the target. A quiet flag mutes that report while pages are replaced or a position is shown
 * directly.
 */
#include "app/manga/reader_paged_view.h"

#include "app/catalog/tween.h"
#include "app/manga/manga_style.h"
#include "app/manga/reader_page_view.h"

#include <algorithm>
#include <cmath>

namespace navro {

namespace ms = manga::style;

ReaderPagedView::ReaderPagedView(QWidget *parent)
    : QWidget(parent)
    , m_position(new Tween(0.0, ms::readerPageTurnMs, easeOutCubic(), this, [this] {
        layoutPages();
        if (!m_quiet && !m_position->isRunning() && m_position->value() == m_target)
            emit settled(m_target);
    }))
{
    setMouseTracking(true);
}

void ReaderPagedView::setPages(const QList<ChapterPage> &pages, int index)
{
    // Zooms are read out before the widgets are deleted. An index without a widget keeps what was
    // saved for it earlier.
    for (int i = 0; i < m_views.size(); ++i)
        if (const ReaderPageView *view = m_views.at(i))
            m_zooms.insert(i, Zoom {view->zoom(), view->pan()});
    qDeleteAll(m_views);
    m_views.clear();
    m_pages = pages;
    for (int i = 0; i < m_pages.size(); ++i)
        m_views.append(nullptr);
    m_target = m_pages.isEmpty() ? 0 : qBound(0, index, int(m_pages.size()) - 1);
    m_quiet = true;
    m_position->setValue(m_target);
    m_quiet = false;
}

bool ReaderPagedView::isTurning() const
{
    return m_position->isRunning();
}

void ReaderPagedView::turnTo(int index)
{
    if (m_pages.isEmpty())
        return;
    m_target = qBound(0, index, int(m_pages.size()) - 1);
    m_position->animateTo(m_target);
}

void ReaderPagedView::jumpTo(int index)
{
    if (m_pages.isEmpty())
        return;
    // Set before the position moves, because the tween's callback compares the two to decide
    // whether to emit settled.
    m_target = qBound(0, index, int(m_pages.size()) - 1);
    m_position->setValue(m_target);
}

void ReaderPagedView::showPosition(double position)
{
    if (m_pages.isEmpty())
        return;
    m_quiet = true;
    m_position->setValue(std::clamp(position, 0.0, double(m_pages.size() - 1)));
    m_quiet = false;
}

ReaderPageView *ReaderPagedView::pageView(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index) : nullptr;
}

ReaderPageView *ReaderPagedView::makePage(int index)
{
    // A reference to the list slot, so the new widget lands in m_views and a second call returns
    // it.
    ReaderPageView *&view = m_views[index];
    if (!view) {
        view = new ReaderPageView(
            index + 1, m_pages.at(index).imageUrl, ReaderPageView::Fit::inside, this);
        connect(view, &ReaderPageView::tapped, this, &ReaderPagedView::tapped);
        view->resize(size());
        const auto kept = m_zooms.constFind(index);
        if (kept != m_zooms.constEnd())
            view->restoreZoom(kept->scale, kept->pan);
    }
    return view;
}

void ReaderPagedView::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void ReaderPagedView::layoutPages()
{
    if (m_pages.isEmpty())
        return;
    const double position = m_position->value();
    const int count = int(m_pages.size());
    // At position 2.4 in a pager 1000 px wide, first is 2 and last is 3: page 2 lies at x -400,
    // page 3 at 600.
    const int first = qMax(0, int(std::floor(position)));
    const int last = qMin(count - 1, int(std::ceil(position)));
    // Decode ahead: the page turned to, one behind it and two after it.
    const int keepFrom = qMax(0, qMin(first, m_target) - 1);
    const int keepTo = qMin(count - 1, qMax(last, m_target) + 2);
    for (int i = 0; i < count; ++i) {
        const bool onScreen = i >= first && i <= last;
        const bool kept = i >= keepFrom && i <= keepTo;
        ReaderPageView *view = m_views.at(i);
        if (!view && !kept)
            continue;
        if (!view)
            view = makePage(i);
        if (view->size() != size())
            view->resize(size());
        if (onScreen) {
            view->move(qRound((i - position) * width()), 0);
            view->show();
        } else {
            view->hide();
        }
        // Resting on page 10, pages 9 to 12 load, while 7, 8 and 13 are left as they are; widgets
        // further away release their pictures. The gap spares reloads on short turns back and
        // forth.
        if (kept)
            view->ensureLoaded();
        else if (std::abs(i - m_target) > 3)
            view->release();
    }
}

} // namespace navro
