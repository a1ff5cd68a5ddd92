#pragma once

#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_page.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/paged_list_controller.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>

namespace navro {

class AuthSession;
struct TitleRoutes;

namespace ui {
class OverlayDialog;
class PagedListView;
class Route;
} // namespace ui

namespace library {

class CollectionCardDelegate;
class LibraryButton;
class LibraryListView;

// The user's collections as a paged grid of cards (pages of 40; the next one 600 px before the
// end): a card opens the collection, its options button offers "Rename" (which only closes) and
// "Delete" (asked first; a failure says "Failed to delete collection"), and "NEW" or
// "CREATE COLLECTION" opens the "New Collection" dialog. Refresh and every create and delete
// reload the first page.
class CollectionsScreen : public LibraryPage
{
    Q_OBJECT
public:
    using DetailRoute = std::function<ui::Route *(qint64 collectionId)>;

    CollectionsScreen(
        QPointer<AuthSession> session, DetailRoute detailRoute, QWidget *parent = nullptr);

    ui::PagedListController *controller() const { return m_controller; }
    // The page loader: page `page` of `limit` collections.
    QCoro::Task<ui::PageResult> fetchPage(int page, int limit);
    QCoro::Task<void> reload();

    void showCollectionOptions(const QJsonObject &collection);
    void confirmRemove(const QJsonObject &collection);
    QCoro::Task<void> removeCollection(QJsonObject collection);
    void showNewCollectionDialog();
    QCoro::Task<void> submitNewCollection(QString name);
    void openCollection(const QJsonObject &collection);

    LibraryListView *grid() const { return m_grid; }
    ui::OverlayDialog *newCollectionDialog() const { return m_newDialog; }
    LibraryButton *newButton() const { return m_newButton; }
    bool isCreating() const { return m_creating; }

private:
    void rebuild();
    QWidget *makeGrid();
    void syncAnimation();

    QPointer<AuthSession> m_session;
    DetailRoute m_detailRoute;
    ui::PagedListController *m_controller;
    LibraryButton *m_newButton;
    QPointer<LibraryListView> m_grid;
    QPointer<CollectionCardDelegate> m_delegate;
    QPointer<ui::OverlayDialog> m_newDialog;
    QPointer<LibraryButton> m_createButton;
    bool m_creating = false;
    enum class Shown { None, Loading, Error, Empty, List };
    Shown m_shown = Shown::None;
};

} // namespace library
} // namespace navro
