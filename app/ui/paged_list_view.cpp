/*
 * Joins a controller, its model and a list view, and loads further pages as the end comes near.
 * Both the scroll position and the scroll range lead to onScroll(), which decides whether to call
 * loadMore().
 */
#include "app/ui/paged_list_view.h"

#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"

#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace navro::ui {

PagedListView::PagedListView(
    PagedListController *controller, QWidget *parent, bool grid, QListView *view)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(new PagedListModel(controller, this))
    , m_view(view ? view : new QListView(this))
{
    // A view passed in becomes a child of this widget and is destroyed with it.
    m_view->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view assumes one size for all items, so the delegate must give the loading tile the same
    // size as the rows.
    m_view->setUniformItemSizes(true);
    m_view->setFrameShape(QFrame::NoFrame);
    if (grid) {
        m_view->setViewMode(QListView::IconMode);
        m_view->setResizeMode(QListView::Adjust);
        m_view->setMovement(QListView::Static);
        m_view->setWrapping(true);
    }
    QScrollBar *bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PagedListView::onScroll);
    // The range changes when rows arrive or the widget is resized, so a position still near the
    // end loads again without a scroll.
    connect(bar, &QScrollBar::rangeChanged, this, &PagedListView::onScroll);
}

void PagedListView::onScroll()
{
    if (!m_controller)
        return;
    if (!m_controller->hasMore() || m_controller->refreshing() || m_controller->loadingMore())
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    const int maxExtent = bar->maximum();
    if (maxExtent <= 0)
        return;
    // With a maximum of 2000 and a threshold of 300, loading starts at position 1700.
    if (maxExtent - bar->value() <= m_controller->loadMoreThreshold())
        m_controller->loadMore();
}

} // namespace navro::ui
