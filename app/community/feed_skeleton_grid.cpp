/*
 * Fills the widget with four placeholder tiles in one or two columns. The constructor makes the
 * tiles once; each resize only moves and sizes them in place(). Column count and tile size are
 * worked out from the current width every time, so nothing has to be kept in step.
 */
#include "app/community/feed_skeleton_grid.h"

#include "app/community/community_style.h"
#include "app/community/feed_card_skeleton.h"

#include <cmath>

namespace navro::community {

namespace cs = community::style;

FeedSkeletonGrid::FeedSkeletonGrid(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < 4; ++i)
        m_tiles.append(new FeedCardSkeleton(this));
    place();
}

int FeedSkeletonGrid::columns() const
{
    return width() > cs::twoColumnMinWidth ? 2 : 1;
}

QSize FeedSkeletonGrid::tileSize() const
{
    const int n = columns();
    const int w = qMax(0, (width() - (n - 1) * cs::gridGap) / n);
    const double ratio = n == 2 ? cs::twoColumnTileRatio : cs::oneColumnTileRatio;
    return {w, int(std::lround(w / ratio))};
}

void FeedSkeletonGrid::resizeEvent(QResizeEvent *)
{
    place();
}

void FeedSkeletonGrid::place()
{
    const int n = columns();
    const QSize tile = tileSize();
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Tiles fill row by row: with two columns, tile 3 goes to row 1, column 1.
        const int row = i / n;
        const int col = i % n;
        m_tiles[i]->setGeometry(col * (tile.width() + cs::gridGap),
            row * (tile.height() + cs::gridGap), tile.width(), tile.height());
    }
}

} // namespace navro::community
