/*
 * Two controllers, one for movies and one for series, share a single panel and grid, and the
 * selected tab decides which of them is seen. Tab and label clicks and the search, reset and
 * load-more overrides act on the current controller, whose changed signal leads back to rebuild.
 * That step reads the whole state anew and shows either cards or a loading, error or empty notice.
 */
#include "app/catalog/browse_screen.h"

#include "app/catalog/catalog_browse_controller.h"
#include "app/catalog/content_poster_card.h"
#include "app/catalog/staggered_entrance.h"
#include "app/core/common/detached.h"

namespace navro {

namespace {

// Runs while the base class is still being built, so the callbacks only store the pointer and use
// the screen once a click arrives.
CatalogFilterPanel::Options browsePanel(BrowseScreen *screen)
{
    CatalogFilterPanel::Options panel;
    panel.title = QStringLiteral("Browse Catalog");
    // controller() reads these values back: 0 is movies, anything else series.
    panel.tabs = {{0, QStringLiteral("Movies"), QStringLiteral("movie")},
        {1, QStringLiteral("TV Series"), QStringLiteral("tv")}};
    panel.selectedTab = 0;
    panel.onTab = [screen](const QVariant &value) { screen->selectTab(value.toInt()); };
    panel.labels = CatalogBrowseController::labels;
    panel.selectedLabel = QStringLiteral("All");
    panel.onLabel = [screen](const QString &label) { screen->chooseLabel(label); };
    panel.searchHint = QStringLiteral("Search anime title...");
    return panel;
}

} // namespace

BrowseScreen::BrowseScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent)
    : CatalogListScreen(browsePanel(this), parent)
    , m_routes(routes)
    , m_movies(new CatalogBrowseController(api, false, this))
    , m_series(new CatalogBrowseController(api, true, this))
{
    setObjectName(QStringLiteral("browseScreen"));
    // A hidden tab that finishes loading must not redraw the grid of the other one; its result is
    // picked up by the rebuild in selectTab.
    for (CatalogBrowseController *c : {m_movies, m_series})
        connect(c, &CatalogBrowseController::changed, this, [this, c] {
            if (c == controller())
                rebuild();
        });
    rebuild();
    // Only movies load at the start; series wait until their tab is first chosen.
    if (m_movies->items().isEmpty() && !m_movies->isLoading())
        detached(m_movies->reload());
}

BrowseScreen::~BrowseScreen()
{
    m_movies->dispose();
    m_series->dispose();
}

CatalogBrowseController *BrowseScreen::controller() const
{
    return m_tab == 0 ? m_movies : m_series;
}

void BrowseScreen::showEvent(QShowEvent *event)
{
    CatalogListScreen::showEvent(event);
    rebuild();
}

void BrowseScreen::selectTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    filterPanel()->setSelectedTab(tab);
    CatalogBrowseController *c = controller();
    // A tab that has items keeps them, and one that failed keeps its error until a retry, so
    // switching back and forth does not repeat requests.
    if (c->items().isEmpty() && !c->isLoading() && !c->hasError())
        detached(c->reload());
    rebuild();
}

void BrowseScreen::chooseLabel(const QString &label)
{
    if (label == controller()->sortLabel())
        return;
    grid()->jumpToTop();
    detached(controller()->setSort(label));
}

void BrowseScreen::search(const QString &text)
{
    detached(controller()->setQuery(text));
}

void BrowseScreen::resetList()
{
    detached(controller()->resetFilters());
}

void BrowseScreen::loadMore()
{
    detached(controller()->loadMore());
}

void BrowseScreen::openTitle(const ContentItem &item)
{
    // Any type other than movie, in whatever case, takes the series route; if that route is unset,
    // the tap does nothing.
    const bool movie = item.type.toLower() == QLatin1String("movie");
    const auto &builder = movie ? m_routes.movieDetails : m_routes.seriesDetails;
    if (builder)
        pushTitleRoute(this, builder(item));
}

void BrowseScreen::rebuild()
{
    CatalogBrowseController *c = controller();
    filterPanel()->setSelectedLabel(c->sortLabel());
    filterPanel()->setResetVisible(c->sortLabel() != QLatin1String("All") || !c->query().isEmpty());

    const QList<ContentItem> items = c->visibleItems();
    if (!items.isEmpty()) {
        // Both callbacks hold their own copy of the list, so an index stays valid after the
        // controller has replaced its items.
        showItems(
            int(items.size()), [items](int i) { return items[i].id; },
            [this, items](int i) -> QWidget * {
                const ContentItem item = items[i];
                ContentPosterCard::Options options;
                options.compact = true;
                options.hero = true;
                options.onTap = [this, item] { openTitle(item); };
                return new StaggeredEntrance(new ContentPosterCard(item, options), i, 12, 32, 12.0);
            },
            c->isLoadingMore());
        return;
    }
    NothingShown nothing;
    nothing.loading = c->isLoading();
    nothing.failed = c->hasError();
    nothing.errorMessage = c->errorMessage();
    nothing.retry = [this] { detached(controller()->reload()); };
    nothing.emptyIcon = QStringLiteral("movie");
    // With the query abc this reads No results for "abc"; without a query the series tab gives
    // Nothing in TV Series.
    nothing.emptyTitle = !c->query().isEmpty()
        ? QString(QStringLiteral("No results for \"") + c->query() + QLatin1Char('"'))
        : QString(QStringLiteral("Nothing in ")
            + (c->isSeries() ? QStringLiteral("TV Series") : QStringLiteral("Movies")));
    showNothing(nothing);
}

} // namespace navro
