/*
 * Serves a list of titles, handed over once at construction and never changed here, under the same
 * roles as PagedListModel, so that code reading those roles works with either model.
 */
#include "app/library/content_item_list_model.h"

#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"

namespace navro::library {

ContentItemListModel::ContentItemListModel(QList<ContentItem> items, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::move(items))
{ }

int ContentItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ContentItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    switch (role) {
    case ui::PagedListModel::ItemRole:
        return QVariant::fromValue(m_items.at(index.row()));
    // Each row already holds its item, so none is ever reported as a tile still loading.
    case ui::PagedListModel::LoadingTileRole:
        return false;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_items.at(index.row()).title;
    default:
        return {};
    }
}

} // namespace navro::library
