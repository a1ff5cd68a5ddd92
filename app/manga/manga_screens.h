#pragma once

#include <QList>

class QWidget;

namespace navro {

class ContentApi;
struct TitleRoutes;

// The manga area's registration: puts the manga library (section 2) into the shell's section
// pages, replacing (and deleting) what was there. The routes must outlive the page.
void registerMangaScreens(ContentApi &api, const TitleRoutes &routes, QList<QWidget *> &pages);

} // namespace navro
