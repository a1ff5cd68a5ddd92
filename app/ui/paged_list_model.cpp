/*
 * Turns the controller's state into the row changes that Qt's views expect. m_count and m_tile
 * describe the rows the views have been told about, which can lag behind the controller until
 * sync() or a removal signal brings them level. They may therefore change only between the
 * matching begin and end calls.
 */
#include "app/ui/paged_list_model.h"

#include "app/ui/paged_list_controller.h"

namespace navro::ui {

PagedListModel::PagedListModel(PagedListController *controller, QObject *parent,
    std::function<QString(const QVariant &)> displayText)
    : QAbstractListModel(parent)
    , m_controller(controller)
    , m_displayText(std::move(displayText))
{
    if (!controller)
        return;
    m_count = controller->itemCount();
    m_tile = controller->loadingMore();
    connect(controller, &PagedListController::itemsReset, this, [this]() { sync(true); });
    connect(controller, &PagedListController::itemRemoved, this, [this](int row) {
        // A row the views do not know cannot be removed singly, so everything is reset.
        if (row < 0 || row >= m_count)
            return sync(true);
        beginRemoveRows(QModelIndex(), row, row);
        // Counting down here means that the changed() that follows a removal finds equal counts
        // and does not reset the model.
        --m_count;
        endRemoveRows();
    });
    connect(controller, &PagedListController::changed, this, [this]() { sync(false); });
}

void PagedListModel::sync(bool reset)
{
    if (!m_controller)
        return;
    const int n = m_controller->itemCount();
    const bool tile = m_controller->loadingMore();
    // A shorter list that was not announced row by row gives no hint which rows went, so only a
    // reset is correct.
    if (reset || n < m_count) {
        beginResetModel();
        m_count = n;
        m_tile = tile;
        endResetModel();
        return;
    }
    // The tile sits after the last item and must go before items are inserted there. Growing from
    // 40 to 80 items removes row 40, then inserts rows 40 to 79.
    if (m_tile && (n != m_count || !tile)) {
        beginRemoveRows(QModelIndex(), m_count, m_count);
        m_tile = false;
        endRemoveRows();
    }
    if (n > m_count) {
        beginInsertRows(QModelIndex(), m_count, n - 1);
        m_count = n;
        endInsertRows();
    }
    if (tile && !m_tile) {
        beginInsertRows(QModelIndex(), m_count, m_count);
        m_tile = true;
        endInsertRows();
    }
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_count + (m_tile ? 1 : 0);
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || !m_controller)
        return QVariant();
    const bool isTile = index.row() >= m_count;
    if (role == LoadingTileRole)
        return isTile;
    if (isTile)
        return QVariant();
    // value() yields an empty variant if the controller already holds fewer items than m_count.
    const QVariant item = m_controller->items().value(index.row());
    if (role == ItemRole)
        return item;
    if (role == Qt::DisplayRole)
        return m_displayText ? QVariant(m_displayText(item)) : QVariant();
    return QVariant();
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert(ItemRole, "item");
    names.insert(LoadingTileRole, "loadingTile");
    return names;
}

} // namespace navro::ui
