#pragma once

#include "app/core/records/content_item.h"

#include <QAbstractListModel>
#include <QList>

namespace navro::library {

// A fixed list of titles for the painted grids (the rows of PagedListModel's ItemRole).
class ContentItemListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ContentItemListModel(QList<ContentItem> items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    const QList<ContentItem> &items() const { return m_items; }

private:
    QList<ContentItem> m_items;
};

} // namespace navro::library
