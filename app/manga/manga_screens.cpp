#include "app/manga/manga_screens.h"

#include "app/manga/manga_library_screen.h"

namespace navro {

void registerMangaScreens(ContentApi &api, const TitleRoutes &routes, QList<QWidget *> &pages)
{
    while (pages.size() <= 2)
        pages.append(nullptr);
    delete pages[2];
    pages[2] = new MangaLibraryScreen(api, routes);
}

} // namespace navro
