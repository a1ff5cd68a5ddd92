#pragma once

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

namespace navro::library {

class TileGrid;

// Paints a collection (a JSON object under PagedListModel::ItemRole) as a card of the collections
// screen: a dark box (radius 12, faint border), a black 100 x 100 square with the collections icon
// in the accent, the name ("Untitled" without one) in bold on up to two lines, a chip with the
// count and " ITEMS", and the options button (three dots) at the top right. Cards fade and slide
// in, 40 ms apart, from start(). The loading tile is a small spinner.
class CollectionCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CollectionCardDelegate(TileGrid *grid, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The options button of a card in its cell.
    QRect optionsRect(const QRect &cell) const;
    // The entrance starts again (after a reload). True while cards are still coming in.
    void start();
    bool isEntering(int rows) const;

    // The name shown ("Untitled" when absent) and the count (items_count, else count, else 0).
    static QString nameOf(const QJsonObject &collection);
    static qint64 countOf(const QJsonObject &collection);

    // Whether the last click on this row was taken by its button (the view still reports it as a
    // click on the row); asking forgets it.
    bool takeButtonClick(const QModelIndex &index);

signals:
    void optionsRequested(const QModelIndex &index);

private:
    QPersistentModelIndex m_buttonClick;
    QPointer<TileGrid> m_grid;
    QElapsedTimer m_clock;
    bool m_animate = true;
};

} // namespace navro::library
