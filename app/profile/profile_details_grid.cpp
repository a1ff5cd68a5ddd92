/*
 * Lays a given list of tiles out in two or four equal columns, choosing the count again from the
 * widget's width on each resize.
 */
#include "app/profile/profile_details_grid.h"

#include <QGridLayout>

namespace navro::profile {

int ProfileDetailsGrid::columnsFor(int width)
{
    return width >= fourColumnWidth ? 4 : 2;
}

int ProfileDetailsGrid::tileWidthFor(int width)
{
    const int columns = columnsFor(width);
    // Two columns lose one gap and four lose three before the division; qMax stops a very narrow
    // width from going negative.
    return qMax(0, (width - (columns - 1) * gap) / columns);
}

ProfileDetailsGrid::ProfileDetailsGrid(QList<QWidget *> tiles, QWidget *parent)
    : QWidget(parent)
    , m_tiles(std::move(tiles))
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("profileDetailsGrid"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(gap);
    for (QWidget *tile : std::as_const(m_tiles)) {
        tile->setParent(this);
        // Equal columns: a tile never asks for more than its share.
        tile->setMinimumWidth(0);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    arrange(2);
}

void ProfileDetailsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(columnsFor(width()));
}

void ProfileDetailsGrid::arrange(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Only the layout lets go of the tiles; they stay children of this widget.
    for (QWidget *tile : std::as_const(m_tiles))
        m_grid->removeWidget(tile);
    // Fills row by row: index 5 lands in row 1, column 1 of four, or row 2, column 1 of two.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
    // Going from four columns to two must zero the stretch of columns 2 and 3, or they would keep
    // taking width while empty.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

} // namespace navro::profile
