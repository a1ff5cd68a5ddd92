/*
 * Keeps a vertical strip of pages, its scroll bar and a tween in step. Animated scrolling runs
 * from the tween to the bar, while other movement of the bar is copied back to the tween. Each
 * change of the bar's value or of the layout then loads the pages near the view.
 */
#include "app/manga/reader_webtoon_view.h"

#include "app/catalog/tween.h"
#include "app/manga/manga_style.h"
#include "app/manga/reader_page_view.h"
#include "app/ui/style_sheets.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace navro {

namespace ms = manga::style;

ReaderWebtoonView::ReaderWebtoonView(QWidget *parent)
    : QScrollArea(parent)
    , m_strip(new QWidget)
    , m_scroll(new Tween(0.0, ms::readerPageTurnMs, easeOutCubic(), this,
          [this] { verticalScrollBar()->setValue(qRound(m_scroll->value())); }))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    m_strip->setMouseTracking(true);
    auto *layout = new QVBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setWidget(m_strip);
    m_strip->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // During an animation the bar's rounded value must not overwrite the tween's own.
        // Otherwise the tween follows the bar; the echo ends there, as a scroll bar doesn't signal
        // an unchanged value.
        if (!m_scroll->isRunning())
            m_scroll->setValue(verticalScrollBar()->value());
        loadVisible();
    });
}

void ReaderWebtoonView::setPages(const QList<ChapterPage> &pages)
{
    qDeleteAll(m_views);
    m_views.clear();
    for (int i = 0; i < pages.size(); ++i) {
        auto *view = new ReaderPageView(i + 1, pages.at(i).imageUrl, ReaderPageView::Fit::width);
        connect(view, &ReaderPageView::tapped, this, &ReaderWebtoonView::tapped);
        // Pictures change the page heights; the strip follows.
        connect(view, &ReaderPageView::stateChanged, this, [this] { layoutStrip(); });
        // The view is made without a parent; adding it to the layout gives it to the strip.
        m_strip->layout()->addWidget(view);
        m_views.append(view);
    }
    m_scroll->setValue(0);
    layoutStrip();
}

void ReaderWebtoonView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutStrip();
}

void ReaderWebtoonView::layoutStrip()
{
    const int w = qMin(viewport()->width(), ms::readerWebtoonMaxWidth);
    for (ReaderPageView *view : std::as_const(m_views))
        view->setFixedWidth(w);
    m_strip->setFixedWidth(w);
    // Forces the layout now, so that adjustSize and the geometry read in loadVisible use the new
    // widths and heights rather than stale ones.
    m_strip->layout()->activate();
    m_strip->adjustSize();
    loadVisible();
}

void ReaderWebtoonView::loadVisible()
{
    // Pages within one screen above and two below the visible part.
    const int top = verticalScrollBar()->value() - viewport()->height();
    // At offset 3000 with a viewport 800 high, the range is 2200 to 5400 around the visible 3000
    // to 3800. Pages that merely touch it count.
    const int bottom = verticalScrollBar()->value() + 3 * viewport()->height();
    for (ReaderPageView *view : std::as_const(m_views)) {
        const QRect g = view->geometry();
        if (g.bottom() >= top && g.top() <= bottom)
            view->ensureLoaded();
    }
}

int ReaderWebtoonView::offset() const
{
    return verticalScrollBar()->value();
}

int ReaderWebtoonView::maximumOffset() const
{
    return verticalScrollBar()->maximum();
}

bool ReaderWebtoonView::isScrolling() const
{
    return m_scroll->isRunning();
}

void ReaderWebtoonView::scrollByAnimated(int delta)
{
    const double from = offset();
    // At offset 950 of at most 1000, a delta of 200 animates to 1000, not 1150.
    m_scroll->animateTo(std::clamp(from + delta, 0.0, double(maximumOffset())));
}

ReaderPageView *ReaderWebtoonView::pageView(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index) : nullptr;
}

} // namespace navro
