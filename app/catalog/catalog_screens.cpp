/*
 * Connects the catalog's screens to the shell: two section pages that are built on first display,
 * and two route functions that build details pages for a tapped title. The lambdas made here run
 * long after these functions return, so they hold pointers to the caller's api, session and
 * routes.
 */
#include "app/catalog/catalog_screens.h"

#include "app/catalog/browse_screen.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/movie_details_screen.h"
#include "app/catalog/series_details_screen.h"
#include "app/catalog/title_routes.h"
#include "app/ui/deferred_page.h"
#include "app/ui/windows_page_route.h"

#include <QWidget>

namespace navro {

namespace {

// Fills the list with nulls up to the index, so index 1 on an empty list gives a null and the new
// page. The old page is deleted at once; deleting a null does nothing.
void replacePage(QList<QWidget *> &pages, int index, QWidget *page)
{
    while (pages.size() <= index)
        pages.append(nullptr);
    delete pages[index];
    pages[index] = page;
}

} // namespace

void registerCatalogScreens(
    ContentApi &api, AuthSession &session, const TitleRoutes &routes, QList<QWidget *> &pages)
{
    // Each screen is made when its section is first shown.
    ContentApi *apiPointer = &api;
    // Capturing a reference with [=] would copy the object behind it, so pointers are captured
    // instead.
    AuthSession *sessionPointer = &session;
    const TitleRoutes *routesPointer = &routes;
    replacePage(pages, 0, new ui::DeferredPage([=](QWidget *parent) -> QWidget * {
        return new HomeScreen(*apiPointer, sessionPointer, *routesPointer, parent);
    }));
    replacePage(pages, 1, new ui::DeferredPage([=](QWidget *parent) -> QWidget * {
        return new BrowseScreen(*apiPointer, *routesPointer, parent);
    }));
}

void registerTitleDetailsRoutes(ContentApi &api, AuthSession &session, TitleRoutes &routes)
{
    ContentApi *apiPointer = &api;
    AuthSession *sessionPointer = &session;
    const TitleRoutes *routesPointer = &routes;
    routes.movieDetails = [apiPointer, sessionPointer, routesPointer](const ContentItem &movie) {
        // Here the copy made by [=] is wanted: the page gets its own title record, whatever
        // happens to the tapped one.
        return ui::WindowsPageRoute::create([=](QWidget *parent) -> QWidget * {
            return new MovieDetailsScreen(
                *apiPointer, sessionPointer, *routesPointer, movie, parent);
        });
    };
    routes.seriesDetails = [apiPointer, sessionPointer, routesPointer](const ContentItem &series) {
        return ui::WindowsPageRoute::create([=](QWidget *parent) -> QWidget * {
            return new SeriesDetailsScreen(
                *apiPointer, sessionPointer, *routesPointer, series, parent);
        });
    };
}

} // namespace navro
