#include "app/catalog/catalog_screens.h"

#include "app/catalog/browse_screen.h"
#include "app/catalog/home_screen.h"

#include <QWidget>

namespace navro {

namespace {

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
    replacePage(pages, 0, new HomeScreen(api, &session, routes));
    replacePage(pages, 1, new BrowseScreen(api, routes));
}

} // namespace navro
