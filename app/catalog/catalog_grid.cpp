/*
 * Shows a long list as cells at computed places and holds widgets only for those near the visible
 * area. Filling, resizing, scrolling and a change of the loading flag lead to relayout, which
 * sizes the content, creates missing cells through the factory and deletes far ones. Cells are
 * stored by key and not by index, so an item that moves within that area keeps its widget; this
 * needs keys that are unique in the list.
 */
#include "app/catalog/catalog_grid.h"

#include "app/catalog/catalog_style.h"
#include "app/ui/loading_spinner.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace navro {

namespace cs = catalog::style;

namespace {
constexpr int spinnerBand = 64;
}

CatalogGrid::CatalogGrid(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(m_content);
    // The grid stands on the page's plain background: opaque, a scroll moves the pixels already
    // drawn and paints only the strip it uncovers instead of every card again.
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, cs::pageBackground);
    m_content->setPalette(palette);
    m_content->setAutoFillBackground(true);
    verticalScrollBar()->setStyleSheet(cs::scrollBarSheet());
    viewport()->setAutoFillBackground(false);
    m_spinner = new ui::LoadingSpinner(22, cs::accent, 2.5, m_content);
    m_spinner->hide();
}

int CatalogGrid::columnCount() const
{
    const int available = std::max(1, viewport()->width() - 2 * cs::gridMarginX);
    // Rounding up picks the fewest columns whose cells stay within the maximum width. If that were
    // 200 with a gap of 16, an available width of 1000 gives 1016 / 216 = 4.7, so 5 columns, and
    // cellSize makes each (1000 - 64) / 5 = 187 wide.
    return std::max(1,
        int(std::ceil(
            double(available + cs::gridGapX) / double(cs::gridCellMaxWidth + cs::gridGapX))));
}

QSize CatalogGrid::cellSize() const
{
    const int columns = columnCount();
    const int available = std::max(1, viewport()->width() - 2 * cs::gridMarginX);
    const int width
        = std::min(cs::gridCellMaxWidth, (available - (columns - 1) * cs::gridGapX) / columns);
    return QSize(std::max(1, width), cs::gridCellHeight);
}

QRect CatalogGrid::cellRect(int index) const
{
    const int columns = columnCount();
    const QSize cell = cellSize();
    const int row = index / columns;
    const int column = index % columns;
    return QRect(cs::gridMarginX + column * (cell.width() + cs::gridGapX),
        cs::gridMarginTop + row * (cell.height() + cs::gridGapY), cell.width(), cell.height());
}

int CatalogGrid::contentHeight() const
{
    // Rounds up to whole rows: 11 items in 5 columns give 15 / 5 = 3, and no items give 0.
    const int rows = (m_count + columnCount() - 1) / columnCount();
    int height = cs::gridMarginTop + rows * cs::gridCellHeight
        + std::max(0, rows - 1) * cs::gridGapY + cs::gridMarginBottom;
    if (m_loadingMore)
        height += spinnerBand;
    return height;
}

// A cell whose key survives is kept as it was built; the new factory serves only cells made later.
void CatalogGrid::setItems(int count, KeyFn key, CellFactory factory)
{
    m_count = count;
    m_key = std::move(key);
    m_factory = std::move(factory);
    // Cells whose key is gone are removed at once.
    QSet<qint64> present;
    for (int i = 0; i < m_count; ++i)
        present.insert(m_key(i));
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!present.contains(it.key())) {
            // Deletion waits for the event loop, so a cell whose own click led to the refill is
            // not destroyed while its handler runs.
            it.value()->deleteLater();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    relayout();
}

void CatalogGrid::setLoadingMore(bool loading)
{
    if (loading == m_loadingMore)
        return;
    m_loadingMore = loading;
    relayout();
}

void CatalogGrid::jumpToTop()
{
    verticalScrollBar()->setValue(0);
}

void CatalogGrid::relayout()
{
    // The new height can shorten the scroll range and so move the bar, which is why its value is
    // read afterwards.
    m_content->resize(viewport()->width(), contentHeight());
    const int top = verticalScrollBar()->value();
    const int h = viewport()->height();
    // One viewport height is kept on each side of the visible part: at 1000 with a height of 800,
    // cells between 200 and 2600 stay, so a short scroll finds them ready.
    const int from = top - h;
    const int to = top + 2 * h;
    QSet<qint64> wanted;
    for (int i = 0; i < m_count; ++i) {
        const QRect r = cellRect(i);
        if (r.bottom() < from)
            continue;
        // Later indexes lie in this row or further down, so none of them can be in range.
        if (r.top() > to)
            break;
        const qint64 key = m_key(i);
        wanted.insert(key);
        QWidget *cell = m_cells.value(key);
        if (!cell) {
            cell = m_factory(i);
            cell->setParent(m_content);
            m_cells.insert(key, cell);
            cell->setGeometry(r);
            cell->show();
        } else if (cell->geometry() != r) {
            cell->setGeometry(r);
        }
    }
    // Cells far from the visible area go.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!wanted.contains(it.key())) {
            it.value()->deleteLater();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    if (m_loadingMore) {
        const int rows = (m_count + columnCount() - 1) / columnCount();
        const int gridBottom
            = cs::gridMarginTop + rows * cs::gridCellHeight + std::max(0, rows - 1) * cs::gridGapY;
        m_spinner->move((m_content->width() - m_spinner->width()) / 2, gridBottom + 20);
        m_spinner->show();
        m_spinner->raise();
    } else {
        m_spinner->hide();
    }
}

void CatalogGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void CatalogGrid::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    relayout();
    QScrollBar *bar = verticalScrollBar();
    // Emitted on each vertical move that ends within this distance, upward ones too, so a listener
    // can hear it many times before more items arrive.
    if (dy != 0 && bar->maximum() - bar->value() <= cs::loadMoreDistance)
        emit nearEnd();
}

} // namespace navro
