#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace navro::profile {

// The four fact tiles of a profile's about section (gender, member since, rank, last seen): four
// columns from a width of 560, two below it; each tile (width − (columns − 1) × 8) / columns
// wide, 8 apart in both directions.
class ProfileDetailsGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fourColumnWidth = 560;
    static constexpr int gap = 8;

    static int columnsFor(int width);
    static int tileWidthFor(int width);

    // Takes the tiles as children, in order.
    explicit ProfileDetailsGrid(QList<QWidget *> tiles, QWidget *parent = nullptr);

    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);

    QList<QWidget *> m_tiles;
    QGridLayout *m_grid;
    int m_columns = 0;
};

} // namespace navro::profile
