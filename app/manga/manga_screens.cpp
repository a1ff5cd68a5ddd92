/*
 * Hands the shell factories for the manga screens, so registering builds neither the library nor a
 * details page.
 */
#include "app/manga/manga_screens.h"

#include "app/catalog/title_routes.h"
#include "app/manga/manga_details_screen.h"
#include "app/manga/manga_library_screen.h"
#include "app/ui/deferred_page.h"
#include "app/ui/windows_page_route.h"

namespace navro {

void registerMangaScreens(ContentApi &api, const TitleRoutes &routes, QList<QWidget *> &pages)
{
    // Index 2 must exist before it is written: a list of one entry gains two nulls.
    while (pages.size() <= 2)
        pages.append(nullptr);
    delete pages[2];
    // Made when the section is first shown.
    ContentApi *apiPointer = &api;
    // Capturing the reference itself with [=] would copy the object, so a pointer is captured.
    const TitleRoutes *routesPointer = &routes;
    pages[2] = new ui::DeferredPage([=](QWidget *parent) -> QWidget * {
        return new MangaLibraryScreen(*apiPointer, *routesPointer, parent);
    });
}

void registerMangaDetailsRoute(ContentApi &api, AuthSession &session, TitleRoutes &routes)
{
    ContentApi *apiPointer = &api;
    AuthSession *sessionPointer = &session;
    routes.mangaDetails = [apiPointer, sessionPointer](const Manga &manga) {
        // The manga is copied into this lambda, so the caller's object may go before the page is
        // built.
        return ui::WindowsPageRoute::create([=](QWidget *parent) -> QWidget * {
            return new MangaDetailsScreen(*apiPointer, sessionPointer, manga, parent);
        });
    };
}

} // namespace navro
