#pragma once

#include <QList>
#include <QWidget>
#include <functional>

namespace navro {

// The episode grid of the series page: five tiles per row, 12 apart across and 18 down, each 1.4
// times as wide as high and never lower than 150 (room for the still and two lines of text).
// Where the page is too narrow for five tiles of a readable width the rows hold fewer, so the
// tiles wrap instead of shrinking to slivers.
class EpisodeGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxColumns = 5;
    static constexpr int minTileHeight = 150;
    static constexpr double tileAspect = 1.4;
    // The narrowest a tile gets before the grid drops a column.
    static constexpr int minTileWidth = 136;

    explicit EpisodeGrid(QWidget *parent = nullptr);

    void addTile(QWidget *tile);
    QList<QWidget *> tiles() const { return m_tiles; }
    int columnCount() const { return columnsFor(width()); }
    // The columns at a width: as many as fit at minTileWidth, 1 to 5.
    static int columnsFor(int width);
    // A tile's width and height in a grid of that width.
    static int tileWidthFor(int width);
    static int tileHeightFor(int width);
    // Runs with the grid's height whenever it changes (the page sizes the box around it).
    void setHeightChanged(std::function<void(int)> changed)
    {
        m_heightChanged = std::move(changed);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_tiles;
    std::function<void(int)> m_heightChanged;
    int m_lastHeight = -1;
};

} // namespace navro
