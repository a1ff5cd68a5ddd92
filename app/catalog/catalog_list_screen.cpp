/*
 * Runs the shared frame of the catalog grid screens: filter panel above, and below it a stack that
 * shows either the grid or a centred spinner or message. Panel events reach the subclass through
 * search and resetList, and a scroll near the grid's end through loadMore. The subclass answers by
 * calling showItems or showNothing, which swap the stack.
 */
#include "app/catalog/catalog_list_screen.h"

#include "app/catalog/catalog_style.h"
#include "app/ui/empty_filter_view.h"
#include "app/ui/error_state_view.h"
#include "app/ui/loading_spinner.h"

#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace navro {

namespace cs = catalog::style;

CatalogListScreen::CatalogListScreen(CatalogFilterPanel::Options panel, QWidget *parent)
    : QWidget(parent)
    , m_searchTimer(new QTimer(this))
{
    m_searchTimer->setSingleShot(true);
    // Starting a running QTimer restarts it, so with 350 ms, keystrokes at 0, 200 and 400 ms lead
    // to one search at 750 ms.
    m_searchTimer->setInterval(cs::searchDebounceMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { applySearch(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // These three handlers replace whatever the caller put in the options, and must be set before
    // the options are moved into the panel.
    panel.onSearchChanged = [this](const QString &) { m_searchTimer->start(); };
    panel.onSearchCleared = [this] {
        clearSearchField();
        search(QString());
    };
    panel.onReset = [this] { resetAll(); };
    m_panel = new CatalogFilterPanel(std::move(panel), this);
    column->addWidget(m_panel);

    auto *area = new QWidget(this);
    m_stack = new QStackedLayout(area);
    m_grid = new CatalogGrid(area);
    m_stack->addWidget(m_grid);
    m_centre = new QWidget(area);
    auto *centreLayout = new QVBoxLayout(m_centre);
    centreLayout->setAlignment(Qt::AlignCenter);
    m_spinner = new ui::LoadingSpinner(32, cs::accent, 3.0, m_centre);
    centreLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_centre);
    column->addWidget(area, 1);

    connect(m_grid, &CatalogGrid::nearEnd, this, [this] { loadMore(); });
}

CatalogListScreen::~CatalogListScreen()
{
    // The subclass is already destroyed here, so a late timeout must not reach the pure virtual
    // search.
    m_searchTimer->stop();
}

bool CatalogListScreen::isSearchPending() const
{
    return m_searchTimer->isActive();
}

void CatalogListScreen::applySearch()
{
    // A timeout on a hidden screen drops the search; it is not made up for when the screen is
    // shown again.
    if (!isVisible())
        return;
    m_grid->jumpToTop();
    search(m_panel->searchField()->text());
}

void CatalogListScreen::clearSearchField()
{
    m_searchTimer->stop();
    m_panel->clearSearch();
    m_grid->jumpToTop();
}

void CatalogListScreen::resetAll()
{
    clearSearchField();
    resetList();
}

void CatalogListScreen::showItems(
    int count, CatalogGrid::KeyFn key, CatalogGrid::CellFactory cell, bool loadingMore)
{
    // The message's own button may be what led here, so deletion waits for the event loop. The
    // pointer is cleared at once, so statePanel() stops reporting it.
    if (m_statePanel) {
        m_statePanel->deleteLater();
        m_statePanel = nullptr;
    }
    m_grid->setItems(count, std::move(key), std::move(cell));
    m_grid->setLoadingMore(loadingMore);
    m_stack->setCurrentWidget(m_grid);
}

void CatalogListScreen::showNothing(const NothingShown &state)
{
    if (m_statePanel) {
        m_statePanel->deleteLater();
        m_statePanel = nullptr;
    }
    m_grid->setItems(0, {}, {});
    m_grid->setLoadingMore(false);
    // Loading wins over failure: with both flags set, the spinner shows and no message is built.
    m_spinner->setVisible(state.loading);
    if (!state.loading) {
        if (state.failed)
            m_statePanel
                = new ui::ErrorStateView(state.retry, state.errorMessage, std::nullopt, m_centre);
        else
            m_statePanel = new ui::EmptyFilterView(
                state.emptyIcon, [this] { resetAll(); }, state.emptyTitle, m_centre);
        m_centre->layout()->addWidget(m_statePanel);
    }
    m_stack->setCurrentWidget(m_centre);
}

void CatalogListScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), cs::pageBackground);
}

} // namespace navro
