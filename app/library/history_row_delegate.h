#pragma once

#include "app/library/history_entry.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace navro::library {

// Paints a watch-history entry (a JSON object under PagedListModel::ItemRole) as a row: a dark
// rounded panel; the title's 200 x 112 picture (its cover, else its image) with a round play
// badge; the name, "TYPE • YEAR", "Last watched: a of b" and a thin progress bar with the
// percentage; and the remove button ("Remove from history") at the right. Rows are 16 apart. The
// loading row is a small spinner with 24 px above and below.
class HistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 144;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The remove button of a row in its cell.
    static QRect removeRect(const QRect &cell);

    // Whether the last click on this row was taken by its button (the view still reports it as a
    // click on the row); asking forgets it.
    bool takeButtonClick(const QModelIndex &index);

signals:
    void removeRequested(const QModelIndex &index);

private:
    void drawRow(QPainter &p, const QRect &cell, const HistoryEntry &entry, const QString &url,
        bool hovered, bool current, bool onRemove) const;

    QPersistentModelIndex m_buttonClick;
};

} // namespace navro::library
