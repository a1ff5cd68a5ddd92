#pragma once

#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_page.h"
#include "app/ui/paged_list_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace navro {

class AuthSession;
struct ContentItem;
struct TitleRoutes;

namespace library {

class LibraryListView;

// The titles the user marked as favourites: a paged grid of poster cards (pages of 40; the next
// one 800 px before the end); a card opens the title's details page. "Refresh" reloads.
class LikedContentScreen : public LibraryPage
{
    Q_OBJECT
public:
    LikedContentScreen(
        QPointer<AuthSession> session, const TitleRoutes *routes, QWidget *parent = nullptr);

    ui::PagedListController *controller() const { return m_controller; }
    QCoro::Task<ui::PageResult> loadPage(int page, int limit);
    void openItem(const ContentItem &item);
    LibraryListView *grid() const { return m_grid; }

private:
    void rebuild();

    QPointer<AuthSession> m_session;
    const TitleRoutes *m_routes;
    ui::PagedListController *m_controller;
    QPointer<LibraryListView> m_grid;
    int m_shown = -1;
};

} // namespace library
} // namespace navro
