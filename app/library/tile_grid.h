#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

namespace navro::library {

class LibraryListView;

// Lays a list view out as a grid of tiles at most `maxTileWidth` wide, `tileHeight` high, `gapX`
// and `gapY` apart, with `side` pixels on the left and right and `top` above the first row: the
// number of columns is the fewest that keeps every tile within the width, and the tiles share the
// width. Keeps it so as the view is resized. The delegate draws each tile in the top left of its
// cell (cellSize(); the gaps fall to the right and below).
class TileGrid : public QObject
{
    Q_OBJECT
public:
    struct Geometry
    {
        int maxTileWidth = 220;
        int tileHeight = 320;
        int gapX = 24;
        int gapY = 32;
        int side = 48;
        int top = 24;
    };

    TileGrid(LibraryListView *view, Geometry geometry);

    QSize tileSize() const { return m_tile; }
    QSize cellSize() const
    {
        return {m_tile.width() + m_geometry.gapX, m_tile.height() + m_geometry.gapY};
    }
    int columns() const { return m_columns; }
    // The tile's rectangle inside an item's cell rectangle.
    QRect tileRect(const QRect &cell) const { return {cell.topLeft(), m_tile}; }
    void relayout();

    // The columns and tile width for an available width (tests and the delegates' sizes).
    static std::pair<int, int> columnsFor(int available, int maxTileWidth, int gap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<LibraryListView> m_view;
    Geometry m_geometry;
    QSize m_tile;
    int m_columns = 1;
};

} // namespace navro::library
