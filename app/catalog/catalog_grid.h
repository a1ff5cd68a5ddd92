#pragma once

#include <QHash>
#include <QScrollArea>
#include <functional>

namespace navro::ui {
class LoadingSpinner;
}

namespace navro {

// The vertically scrolling grid of the browse and manga library screens: cells at most 220 wide
// and 400 tall, 20 apart across and 24 down, 40 of margin at the sides, 24 at the top and 40 at
// the bottom. Cells are keyed by id and built lazily: only those within a screen of the visible
// area exist. A small progress ring sits under the grid while more is loading. Scrolling within
// 400 px of the end emits nearEnd.
class CatalogGrid : public QScrollArea
{
    Q_OBJECT
public:
    using KeyFn = std::function<qint64(int index)>;
    using CellFactory = std::function<QWidget *(int index)>;

    explicit CatalogGrid(QWidget *parent = nullptr);

    // Shows `count` cells. A cell whose key was shown before is kept; others are built on demand.
    void setItems(int count, KeyFn key, CellFactory factory);
    void setLoadingMore(bool loading);
    void jumpToTop();

    int columnCount() const;
    QSize cellSize() const;
    int count() const { return m_count; }
    // The cells that exist now, by key.
    const QHash<qint64, QWidget *> &builtCells() const { return m_cells; }
    QRect cellRect(int index) const;

signals:
    void nearEnd();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    int contentHeight() const;

    QWidget *m_content;
    ui::LoadingSpinner *m_spinner;
    int m_count = 0;
    KeyFn m_key;
    CellFactory m_factory;
    QHash<qint64, QWidget *> m_cells;
    bool m_loadingMore = false;
};

} // namespace navro
