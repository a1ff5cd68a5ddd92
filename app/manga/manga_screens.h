#pragma once

#include <QList>

class QWidget;

namespace navro {

class AuthSession;
class ContentApi;
struct TitleRoutes;

// The manga area's registration: puts the manga library (section 2) into the shell's section
// pages, replacing (and deleting) what was there. The routes must outlive the page.
void registerMangaScreens(ContentApi &api, const TitleRoutes &routes, QList<QWidget *> &pages);

// Fills routes.mangaDetails: a manga opens its details page in a page route (the api, the session
// and the routes must outlive it).
void registerMangaDetailsRoute(ContentApi &api, AuthSession &session, TitleRoutes &routes);

} // namespace navro
