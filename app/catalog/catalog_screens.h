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

} // namespace navro
