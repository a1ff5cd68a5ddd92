#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <functional>

namespace navro::ui {

class PagedListController;

// The rows of a PagedListController for Qt's item views: one row per item, plus one last
// loading tile while a further page loads. ItemRole gives the item; LoadingTileRole marks the
// tile; DisplayRole uses the screen's text function when given.
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { ItemRole = Qt::UserRole + 1, LoadingTileRole };

    explicit PagedListModel(PagedListController *controller, QObject *parent = nullptr,
        std::function<QString(const QVariant &)> displayText = {});

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    PagedListController *controller() const { return m_controller; }

private:
    void sync(bool reset);

    QPointer<PagedListController> m_controller;
    std::function<QString(const QVariant &)> m_displayText;
    int m_count = 0;
    bool m_tile = false;
};

} // namespace navro::ui
