#pragma once

#include "app/catalog/catalog_filter_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/ui/icon_set.h"
#include "app/ui/status_message_panel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;
class QTimer;

namespace navro::ui {
class LoadingSpinner;
} // namespace navro::ui

namespace navro {

// The frame both catalog grid screens share (the browse catalog and the manga library): the
// filter panel on top and, under it, either the growing grid or, centred, the spinner, the error
// view or the empty view. A search is applied the debounce time after the last keystroke (and only
// while the screen is shown); clearing the search or resetting cancels a pending one, empties the
// field and jumps to the top. Scrolling near the end of the grid asks for more.
class CatalogListScreen : public QWidget
{
    Q_OBJECT
public:
    ~CatalogListScreen() override;

    CatalogFilterPanel *filterPanel() const { return m_panel; }
    CatalogGrid *grid() const { return m_grid; }
    // The state panel shown instead of the grid (empty or error), or nullptr.
    ui::StatusMessagePanel *statePanel() const { return m_statePanel; }
    bool isSearchPending() const;

protected:
    // The panel's search, clear and reset handlers are the frame's own; the rest is the screen's.
    CatalogListScreen(CatalogFilterPanel::Options panel, QWidget *parent);

    // The list's answer to a search text (empty when cleared), a reset and a scroll near the end.
    virtual void search(const QString &text) = 0;
    virtual void resetList() = 0;
    virtual void loadMore() = 0;

    // The grid with `count` cells.
    void showItems(
        int count, CatalogGrid::KeyFn key, CatalogGrid::CellFactory cell, bool loadingMore);
    // What the centre shows when there is nothing to put in the grid.
    struct NothingShown
    {
        bool loading = false;
        bool failed = false;
        std::optional<QString> errorMessage;
        std::function<void()> retry;
        QString emptyIcon = QStringLiteral("movie");
        QString emptyTitle;
    };
    void showNothing(const NothingShown &state);
    // Cancels a pending search, empties the field and jumps to the top of the grid.
    void clearSearchField();

    void paintEvent(QPaintEvent *event) override;

private:
    void applySearch();
    // "Reset" in the panel and "Reset Filters" in the empty view.
    void resetAll();

    CatalogFilterPanel *m_panel;
    QStackedLayout *m_stack;
    CatalogGrid *m_grid;
    QWidget *m_centre;
    ui::LoadingSpinner *m_spinner;
    QPointer<ui::StatusMessagePanel> m_statePanel;
    QTimer *m_searchTimer;
};

} // namespace navro
