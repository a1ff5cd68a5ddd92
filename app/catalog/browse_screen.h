#pragma once

#include "app/catalog/catalog_list_screen.h"
#include "app/catalog/title_routes.h"

namespace navro {

class CatalogBrowseController;
class ContentApi;

// The browse section: movies or TV series as a growing grid with one row of sort and genre
// labels, a search applied the debounce time after the last keystroke, and the empty, error and
// loading states. Each tab keeps its own controller (label, query, items, error); the search field
// and the scroll position are shared. A card opens the movie or series details.
class BrowseScreen : public CatalogListScreen
{
    Q_OBJECT
public:
    BrowseScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent = nullptr);
    ~BrowseScreen() override;

    int selectedTab() const { return m_tab; }
    CatalogBrowseController *controller() const;
    CatalogBrowseController *movies() const { return m_movies; }
    CatalogBrowseController *series() const { return m_series; }

    void selectTab(int tab);
    void chooseLabel(const QString &label);
    void openTitle(const ContentItem &item);

protected:
    void showEvent(QShowEvent *event) override;
    void search(const QString &text) override;
    void resetList() override;
    void loadMore() override;

private:
    void rebuild();

    const TitleRoutes &m_routes;
    CatalogBrowseController *m_movies;
    CatalogBrowseController *m_series;
    int m_tab = 0;
};

} // namespace navro
