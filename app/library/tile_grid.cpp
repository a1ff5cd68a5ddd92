/*
 * Turns a list view into a grid whose columns follow the view's width. The constructor sets the
 * view up, installs this object as its event filter and lays out once; later resizes reach
 * relayout() through the filter. The grid and the delegate share the tile size kept here.
 */
#include "app/library/tile_grid.h"

#include "app/library/library_list_view.h"

#include <QEvent>
#include <QListView>
#include <QScrollBar>
#include <cmath>

namespace navro::library {

TileGrid::TileGrid(LibraryListView *view, Geometry geometry)
    : QObject(view)
    , m_view(view)
    , m_geometry(geometry)
    , m_tile(geometry.maxTileWidth, geometry.tileHeight)
{
    view->setViewMode(QListView::IconMode);
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setUniformItemSizes(true);
    view->setSpacing(0);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setSingleStep(40);
    // The gaps of the last column fall into the right inset.
    view->setInsets(
        QMargins(geometry.side, geometry.top, std::max(0, geometry.side - geometry.gapX), 0));
    view->installEventFilter(this);
    relayout();
}

std::pair<int, int> TileGrid::columnsFor(int available, int maxTileWidth, int gap)
{
    if (available <= 0 || maxTileWidth <= 0)
        return {1, std::max(1, maxTileWidth)};
    // The gap is added to both sides because n columns have only n - 1 gaps. With 1000 available,
    // tiles up to 220 and a gap of 24, 1024 / 244 rounds up to 5 columns, each (1000 - 96) / 5 =
    // 180 wide.
    const int columns
        = std::max(1, int(std::ceil(double(available + gap) / double(maxTileWidth + gap))));
    const int width = std::max(1, (available - (columns - 1) * gap) / columns);
    return {columns, std::min(width, maxTileWidth)};
}

void TileGrid::relayout()
{
    if (!m_view)
        return;
    // The tiles' width: the view less both insets (the scroll bar included, so that it showing
    // or hiding does not change the columns).
    const int available
        = m_view->width() - 2 * m_geometry.side - m_view->verticalScrollBar()->sizeHint().width();
    const auto [columns, width] = columnsFor(available, m_geometry.maxTileWidth, m_geometry.gapX);
    const QSize tile(width, m_geometry.tileHeight);
    // Skips a needless layout. The view's own grid size is compared too, since on the first call
    // tile and column count may already equal their initial values while the view has no grid yet.
    if (tile == m_tile && columns == m_columns && m_view->gridSize() == cellSize())
        return;
    m_tile = tile;
    m_columns = columns;
    m_view->setGridSize(cellSize());
    m_view->doItemsLayout();
}

bool TileGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        relayout();
    // The event is passed on, so the view still handles its own resize.
    return QObject::eventFilter(watched, event);
}

} // namespace navro::library
