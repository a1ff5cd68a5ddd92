#pragma once

#include "app/catalog/title_routes.h"
#include "app/ui/status_message_panel.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QTimer;

namespace navro::ui {
class LoadingSpinner;
} // namespace navro::ui

namespace navro {

class CatalogBrowseController;
class CatalogFilterPanel;
class CatalogGrid;
class ContentApi;

// The browse section: movies or TV series as a growing grid with one row of sort and genre
// labels, a search applied 350 ms after the last keystroke, and the empty, error and loading
// states. Each tab keeps its own controller (label, query, items, error); the search field and
// the scroll position are shared. A card opens the movie or series details.
class BrowseScreen : public QWidget
{
    Q_OBJECT
public:
    BrowseScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent = nullptr);
    ~BrowseScreen() override;

    int selectedTab() const { return m_tab; }
    CatalogBrowseController *controller() const;
    CatalogBrowseController *movies() const { return m_movies; }
    CatalogBrowseController *series() const { return m_series; }
    CatalogFilterPanel *filterPanel() const { return m_panel; }
    CatalogGrid *grid() const { return m_grid; }
    // The state panel shown instead of the grid (empty or error), or nullptr.
    ui::StatusMessagePanel *statePanel() const { return m_statePanel; }
    bool isSearchPending() const;

    void selectTab(int tab);
    void chooseLabel(const QString &label);
    void openTitle(const ContentItem &item);

protected:
    void showEvent(QShowEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void applySearch();
    void clearSearch();
    void resetFilters();

    const TitleRoutes &m_routes;
    CatalogBrowseController *m_movies;
    CatalogBrowseController *m_series;
    int m_tab = 0;
    CatalogFilterPanel *m_panel;
    QStackedLayout *m_stack;
    CatalogGrid *m_grid;
    QWidget *m_centre;
    ui::LoadingSpinner *m_spinner;
    QPointer<ui::StatusMessagePanel> m_statePanel;
    QTimer *m_searchTimer;
};

} // namespace navro
