/*
 * Connects the library's screens to the rest of the app. Watch history, liked titles and
 * collections are registered with the shell as functions that make a route, and the title details
 * get their action for adding to a collection. The content requests screen is not registered but
 * handed back as a function, because it needs the tab to open on.
 */
#include "app/library/library_feature.h"

#include "app/catalog/title_details_services.h"
#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/library/add_to_collection_sheet.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/collections_screen.h"
#include "app/library/content_request_service.h"
#include "app/library/content_requests_screen.h"
#include "app/library/liked_content_screen.h"
#include "app/library/watch_history_screen.h"
#include "app/shell/shell_screens.h"
#include "app/ui/windows_page_route.h"

#include <QPointer>

namespace navro::library {

// The session is held by a guarded pointer, which turns null if the session is destroyed. `routes`
// is kept as a plain pointer in the stored functions, so it must outlive them and the screens they
// build.
std::function<ui::Route *(int initialTab)> registerLibraryFeature(shell::ShellScreens &screens,
    AuthSession &session, const TitleRoutes &routes,
    std::function<std::shared_ptr<ContentRequestService>()> requests)
{
    QPointer<AuthSession> held(&session);
    const TitleRoutes *titles = &routes;
    screens.setRoute(shell::ShellDestination::watchHistory, [held] {
        return ui::WindowsPageRoute::create([held](QWidget *parent) -> QWidget * {
            return new WatchHistoryScreen(held, &WatchHistoryScreen::playFromHistory, parent);
        });
    });
    screens.setRoute(shell::ShellDestination::likedContent, [held, titles] {
        return ui::WindowsPageRoute::create([held, titles](QWidget *parent) -> QWidget * {
            return new LikedContentScreen(held, titles, parent);
        });
    });
    // Passed by value into the collections screen, which can thus open a collection by its id
    // without holding the session or title routes for it.
    const auto detailRoute = [held, titles](qint64 collectionId) -> ui::Route * {
        return ui::WindowsPageRoute::create(
            [held, titles, collectionId](QWidget *parent) -> QWidget * {
                return new CollectionDetailScreen(collectionId, held, titles, parent);
            });
    };
    screens.setRoute(shell::ShellDestination::collections, [held, detailRoute] {
        return ui::WindowsPageRoute::create([held, detailRoute](QWidget *parent) -> QWidget * {
            return new CollectionsScreen(held, detailRoute, parent);
        });
    });
    // The current services are read, one is replaced and the whole set is stored again, so that
    // actions set earlier by others are kept.
    TitleDetailsServices services = titleDetailsServices();
    services.addToCollection = [held](QWidget *context, qint64 contentId) {
        return AddToCollectionSheet::open(context, held, contentId);
    };
    setTitleDetailsServices(services);
    // The lookup for the request service is copied and passed on without being called here, so the
    // service need not exist yet at registration.
    return [titles, requests](int initialTab) -> ui::Route * {
        return ui::WindowsPageRoute::create(
            [titles, requests, initialTab](QWidget *parent) -> QWidget * {
                return new ContentRequestsScreen(initialTab, requests, titles, {}, parent);
            });
    };
}

} // namespace navro::library
