#pragma once

#include <QList>

class QWidget;

namespace navro {

class AuthSession;
class ContentApi;
struct TitleRoutes;

// The catalog's registration: puts the home page (section 0) and the browse screen (section 1)
// into the shell's section pages, replacing (and deleting) what was there. The routes must
// outlive the pages.
void registerCatalogScreens(
    ContentApi &api, AuthSession &session, const TitleRoutes &routes, QList<QWidget *> &pages);

// Fills the movie and series details routes of `routes` (pushed with the page route on the
// navigator of the page that was tapped). The api, the session and the routes must outlive the
// pages.
void registerTitleDetailsRoutes(ContentApi &api, AuthSession &session, TitleRoutes &routes);

} // namespace navro
