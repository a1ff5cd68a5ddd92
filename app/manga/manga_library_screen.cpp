#include "app/manga/manga_library_screen.h"

#include "app/catalog/catalog_filter_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/catalog/catalog_style.h"
#include "app/core/common/detached.h"
#include "app/manga/manga_browse_controller.h"
#include "app/manga/manga_library_card.h"
#include "app/ui/empty_filter_view.h"
#include "app/ui/error_state_view.h"
#include "app/ui/loading_spinner.h"

#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace navro {

namespace cs = catalog::style;

MangaLibraryScreen::MangaLibraryScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent)
    : QWidget(parent)
    , m_routes(routes)
    , m_controller(new MangaBrowseController(api, this))
    , m_searchTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("mangaLibraryScreen"));
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(cs::searchDebounceMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { applySearch(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    CatalogFilterPanel::Options panel;
    panel.title = QStringLiteral("Manga Library");
    panel.tabs = {{0, QStringLiteral("All Manga"), CatalogIcon::Book},
        {1, QStringLiteral("Popular"), CatalogIcon::Flame}};
    panel.selectedTab = 0;
    panel.onTab = [this](const QVariant &value) { selectTab(value.toInt()); };
    panel.labels = MangaBrowseController::labels;
    panel.selectedLabel = QStringLiteral("All");
    panel.onLabel = [this](const QString &label) { chooseLabel(label); };
    panel.onSearchChanged = [this](const QString &) { m_searchTimer->start(); };
    panel.onSearchCleared = [this] { clearSearch(); };
    panel.searchHint = QStringLiteral("Search manga, authors...");
    panel.onReset = [this] { resetFilters(); };
    m_panel = new CatalogFilterPanel(panel, this);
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

    connect(m_grid, &CatalogGrid::nearEnd, this, [this] { detached(m_controller->loadMore()); });
    connect(m_controller, &MangaBrowseController::changed, this, [this] { rebuild(); });
    rebuild();
    if (m_controller->items().isEmpty() && !m_controller->isLoading())
        detached(m_controller->reload());
}

MangaLibraryScreen::~MangaLibraryScreen()
{
    m_searchTimer->stop();
    m_controller->dispose();
}

QList<Manga> MangaLibraryScreen::shownItems() const
{
    QList<Manga> items = m_controller->items();
    if (m_tab == 1)
        std::stable_sort(items.begin(), items.end(),
            [](const Manga &a, const Manga &b) { return a.views > b.views; });
    return items;
}

void MangaLibraryScreen::selectTab(int tab)
{
    if (tab == m_tab)
        return;
    m_grid->jumpToTop();
    m_tab = tab;
    m_panel->setSelectedTab(tab);
    rebuild();
}

void MangaLibraryScreen::chooseLabel(const QString &label)
{
    if (label == m_controller->filterLabel())
        return;
    m_grid->jumpToTop();
    detached(m_controller->setFilter(label));
}

void MangaLibraryScreen::applySearch()
{
    if (!isVisible())
        return;
    m_grid->jumpToTop();
    detached(m_controller->setQuery(m_panel->searchField()->text()));
}

void MangaLibraryScreen::clearSearch()
{
    m_searchTimer->stop();
    m_panel->clearSearch();
    m_grid->jumpToTop();
    detached(m_controller->setQuery(QString()));
}

void MangaLibraryScreen::resetFilters()
{
    m_searchTimer->stop();
    m_panel->clearSearch();
    m_grid->jumpToTop();
    detached(m_controller->resetFilters());
}

void MangaLibraryScreen::rebuild()
{
    MangaBrowseController *c = m_controller;
    m_panel->setSelectedLabel(c->filterLabel());
    m_panel->setResetVisible(c->filterLabel() != QLatin1String("All") || !c->query().isEmpty());
    const QList<Manga> items = shownItems();
    if (m_statePanel) {
        m_statePanel->deleteLater();
        m_statePanel = nullptr;
    }
    if (!items.isEmpty()) {
        m_grid->setItems(
            int(items.size()), [items](int i) { return items[i].id; },
            [this, items](int i) -> QWidget * {
                const Manga manga = items[i];
                return new MangaLibraryCard(manga, [this, manga] {
                    if (m_routes.mangaDetails)
                        pushTitleRoute(this, m_routes.mangaDetails(manga));
                });
            });
        m_grid->setLoadingMore(c->isLoadingMore());
        m_stack->setCurrentWidget(m_grid);
        return;
    }
    m_grid->setItems(0, {}, {});
    m_grid->setLoadingMore(false);
    m_spinner->setVisible(c->isLoading());
    if (!c->isLoading()) {
        if (c->hasError()) {
            m_statePanel = new ui::ErrorStateView([this] { detached(m_controller->reload()); },
                c->errorMessage(), std::nullopt, m_centre);
        } else {
            const QString title = !c->query().isEmpty()
                ? QString(QStringLiteral("No manga matching \"") + c->query() + QLatin1Char('"'))
                : QStringLiteral("Nothing in the library");
            m_statePanel = new ui::EmptyFilterView(
                ui::Icon::Book, [this] { resetFilters(); }, title, m_centre);
        }
        m_centre->layout()->addWidget(m_statePanel);
    }
    m_stack->setCurrentWidget(m_centre);
}

void MangaLibraryScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), cs::pageBackground);
}

} // namespace navro
