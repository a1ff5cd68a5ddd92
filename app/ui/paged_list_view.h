#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace navro::ui {

class PagedListController;
class PagedListModel;

// Shows a PagedListController in a list or grid and asks it for the next page whenever the user
// scrolls within the controller's threshold (pixels) of the end. Content that fits the viewport
// never triggers a load by scrolling. The screen sets the item delegate for its rows or tiles
// (the model's LoadingTileRole marks the loading tile).
class PagedListView : public QWidget
{
    Q_OBJECT
public:
    // `view`: the list view to show the rows in (taken; a plain QListView when none), for screens
    // whose view needs more than QListView offers.
    explicit PagedListView(PagedListController *controller, QWidget *parent = nullptr,
        bool grid = false, QListView *view = nullptr);

    QListView *listView() const { return m_view; }
    PagedListModel *model() const { return m_model; }
    // Checks the scroll position (also called on every scroll change).
    void onScroll();

private:
    QPointer<PagedListController> m_controller;
    PagedListModel *m_model;
    QListView *m_view;
};

} // namespace navro::ui
