/*
 * Places equally sized tiles row by row and reports the height they need. The static helpers
 * derive the column count, tile width and tile height from a width alone. Both heightForWidth()
 * and resizeEvent() use them, so the promised height agrees with the placed tiles.
 */
#include "app/catalog/episode_grid.h"

#include "app/catalog/details_style.h"

#include <QResizeEvent>
#include <algorithm>

namespace navro {

namespace st = details::style;

EpisodeGrid::EpisodeGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("episodeGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EpisodeGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    // Changing the parent hides a widget, so it is shown again.
    tile->show();
    updateGeometry();
}

int EpisodeGrid::columnsFor(int width)
{
    // N tiles have only N - 1 gaps, so one gap is added to the width before dividing. With a gap
    // of 12, 728 gives 740 / 148 = 5 columns and 727 gives 4.
    const int fit = (width + st::episodeColumnGap) / (minTileWidth + st::episodeColumnGap);
    return std::clamp(fit, 1, maxColumns);
}

int EpisodeGrid::tileWidthFor(int width)
{
    const int columns = columnsFor(width);
    return std::max(1, (width - (columns - 1) * st::episodeColumnGap) / columns);
}

int EpisodeGrid::tileHeightFor(int width)
{
    return std::max(minTileHeight, qRound(tileWidthFor(width) / tileAspect));
}

int EpisodeGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    // Rounds up: 11 tiles in 5 columns give 15 / 5 = 3 rows.
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    return rows > 0 ? rows * tileHeightFor(width) + (rows - 1) * st::episodeRowGap : 0;
}

QSize EpisodeGrid::sizeHint() const
{
    const int width = maxColumns * 200 + (maxColumns - 1) * st::episodeColumnGap;
    return {width, heightForWidth(width)};
}

QSize EpisodeGrid::minimumSizeHint() const
{
    return {minTileWidth, minTileHeight};
}

void EpisodeGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = columnsFor(width());
    const int tileWidth = tileWidthFor(width());
    const int tileHeight = tileHeightFor(width());
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_tiles[i]->setGeometry(column * (tileWidth + st::episodeColumnGap),
            row * (tileHeight + st::episodeRowGap), tileWidth, tileHeight);
    }
    const int height = heightForWidth(width());
    // Only a changed height is announced, so a resize caused by the announcement does not repeat
    // it.
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
        if (m_heightChanged)
            m_heightChanged(height);
    }
}

} // namespace navro
