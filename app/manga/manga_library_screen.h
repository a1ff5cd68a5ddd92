#pragma once

#include "app/catalog/catalog_list_screen.h"
#include "app/catalog/title_routes.h"

namespace navro {

class ContentApi;
class MangaBrowseController;

// The manga library section: a growing grid of manga cards with the tabs "All Manga" and
// "Popular" (the loaded manga by views, without a request), one row of sort, status and genre
// labels, and a search over title and author applied the debounce time after the last keystroke.
class MangaLibraryScreen : public CatalogListScreen
{
    Q_OBJECT
public:
    MangaLibraryScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent = nullptr);
    ~MangaLibraryScreen() override;

    int selectedTab() const { return m_tab; }
    MangaBrowseController *controller() const { return m_controller; }
    // The manga as the grid shows them (tab 1: by views, highest first).
    QList<Manga> shownItems() const;

    void selectTab(int tab);
    void chooseLabel(const QString &label);

protected:
    void search(const QString &text) override;
    void resetList() override;
    void loadMore() override;

private:
    void rebuild();

    const TitleRoutes &m_routes;
    MangaBrowseController *m_controller;
    int m_tab = 0;
};

} // namespace navro
