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

class CatalogFilterPanel;
class CatalogGrid;
class ContentApi;
class MangaBrowseController;

// The manga library section: a growing grid of manga cards with the tabs "All Manga" and
// "Popular" (the loaded manga by views, without a request), one row of sort, status and genre
// labels, and a search over title and author applied 350 ms after the last keystroke.
class MangaLibraryScreen : public QWidget
{
    Q_OBJECT
public:
    MangaLibraryScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent = nullptr);
    ~MangaLibraryScreen() override;

    int selectedTab() const { return m_tab; }
    MangaBrowseController *controller() const { return m_controller; }
    CatalogFilterPanel *filterPanel() const { return m_panel; }
    CatalogGrid *grid() const { return m_grid; }
    ui::StatusMessagePanel *statePanel() const { return m_statePanel; }
    // The manga as the grid shows them (tab 1: by views, highest first).
    QList<Manga> shownItems() const;

    void selectTab(int tab);
    void chooseLabel(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void applySearch();
    void clearSearch();
    void resetFilters();

    const TitleRoutes &m_routes;
    MangaBrowseController *m_controller;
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
