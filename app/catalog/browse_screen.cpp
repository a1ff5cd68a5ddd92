#include "app/catalog/browse_screen.h"

#include "app/catalog/catalog_browse_controller.h"
#include "app/catalog/catalog_filter_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/catalog/catalog_style.h"
#include "app/catalog/content_poster_card.h"
#include "app/catalog/staggered_entrance.h"
#include "app/core/common/detached.h"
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

BrowseScreen::BrowseScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent)
    : QWidget(parent)
    , m_routes(routes)
    , m_movies(new CatalogBrowseController(api, false, this))
    , m_series(new CatalogBrowseController(api, true, this))
    , m_searchTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("browseScreen"));
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(cs::searchDebounceMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { applySearch(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    CatalogFilterPanel::Options panel;
    panel.title = QStringLiteral("Browse Catalog");
    panel.tabs = {{0, QStringLiteral("Movies"), CatalogIcon::Film},
        {1, QStringLiteral("TV Series"), CatalogIcon::Television}};
    panel.selectedTab = 0;
    panel.onTab = [this](const QVariant &value) { selectTab(value.toInt()); };
    panel.labels = CatalogBrowseController::labels;
    panel.selectedLabel = QStringLiteral("All");
    panel.onLabel = [this](const QString &label) { chooseLabel(label); };
    panel.onSearchChanged = [this](const QString &) { m_searchTimer->start(); };
    panel.onSearchCleared = [this] { clearSearch(); };
    panel.searchHint = QStringLiteral("Search anime title...");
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

    connect(m_grid, &CatalogGrid::nearEnd, this, [this] { detached(controller()->loadMore()); });
    for (CatalogBrowseController *c : {m_movies, m_series})
        connect(c, &CatalogBrowseController::changed, this, [this, c] {
            if (c == controller())
                rebuild();
        });
    rebuild();
    if (m_movies->items().isEmpty() && !m_movies->isLoading())
        detached(m_movies->reload());
}

BrowseScreen::~BrowseScreen()
{
    m_searchTimer->stop();
    m_movies->dispose();
    m_series->dispose();
}

CatalogBrowseController *BrowseScreen::controller() const
{
    return m_tab == 0 ? m_movies : m_series;
}

bool BrowseScreen::isSearchPending() const
{
    return m_searchTimer->isActive();
}

void BrowseScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild();
}

void BrowseScreen::selectTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_panel->setSelectedTab(tab);
    CatalogBrowseController *c = controller();
    if (c->items().isEmpty() && !c->isLoading() && !c->hasError())
        detached(c->reload());
    rebuild();
}

void BrowseScreen::chooseLabel(const QString &label)
{
    if (label == controller()->sortLabel())
        return;
    m_grid->jumpToTop();
    detached(controller()->setSort(label));
}

void BrowseScreen::applySearch()
{
    if (!isVisible())
        return;
    m_grid->jumpToTop();
    detached(controller()->setQuery(m_panel->searchField()->text()));
}

void BrowseScreen::clearSearch()
{
    m_searchTimer->stop();
    m_panel->clearSearch();
    m_grid->jumpToTop();
    detached(controller()->setQuery(QString()));
}

void BrowseScreen::resetFilters()
{
    m_searchTimer->stop();
    m_panel->clearSearch();
    m_grid->jumpToTop();
    detached(controller()->resetFilters());
}

void BrowseScreen::openTitle(const ContentItem &item)
{
    const bool movie = item.type.toLower() == QLatin1String("movie");
    const auto &builder = movie ? m_routes.movieDetails : m_routes.seriesDetails;
    if (builder)
        pushTitleRoute(this, builder(item));
}

void BrowseScreen::rebuild()
{
    CatalogBrowseController *c = controller();
    m_panel->setSelectedLabel(c->sortLabel());
    m_panel->setResetVisible(c->sortLabel() != QLatin1String("All") || !c->query().isEmpty());

    const QList<ContentItem> items = c->visibleItems();
    if (m_statePanel) {
        m_statePanel->deleteLater();
        m_statePanel = nullptr;
    }
    if (!items.isEmpty()) {
        m_grid->setItems(
            int(items.size()), [items](int i) { return items[i].id; },
            [this, items](int i) -> QWidget * {
                const ContentItem item = items[i];
                ContentPosterCard::Options options;
                options.compact = true;
                options.hero = true;
                options.onTap = [this, item] { openTitle(item); };
                return new StaggeredEntrance(new ContentPosterCard(item, options), i, 12, 32, 12.0);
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
            m_statePanel = new ui::ErrorStateView([this] { detached(controller()->reload()); },
                c->errorMessage(), std::nullopt, m_centre);
        } else {
            const QString title = !c->query().isEmpty()
                ? QString(QStringLiteral("No results for \"") + c->query() + QLatin1Char('"'))
                : QString(QStringLiteral("Nothing in ")
                    + (c->isSeries() ? QStringLiteral("TV Series") : QStringLiteral("Movies")));
            m_statePanel = new ui::EmptyFilterView(
                ui::Icon::Film, [this] { resetFilters(); }, title, m_centre);
        }
        m_centre->layout()->addWidget(m_statePanel);
    }
    m_stack->setCurrentWidget(m_centre);
}

void BrowseScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), cs::pageBackground);
}

} // namespace navro
