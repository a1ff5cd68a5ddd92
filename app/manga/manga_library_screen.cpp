/*
 * Connects the shared catalog list screen to a manga browse controller. Input from the filter
 * panel, the search field and scrolling becomes controller calls run as detached coroutines, and
 * the controller's changed signal brings the result back through rebuild(). That method syncs the
 * panel and then shows either the grid or a loading, error or empty state. The tab is local to the
 * screen: it reorders the items already loaded and sends no request.
 */
#include "app/manga/manga_library_screen.h"

#include "app/core/common/detached.h"
#include "app/manga/manga_browse_controller.h"
#include "app/manga/manga_library_card.h"

#include <algorithm>

namespace navro {

namespace {

// Runs while the base class is still being constructed, so `screen` may be captured by the
// callbacks but not called here.
CatalogFilterPanel::Options libraryPanel(MangaLibraryScreen *screen)
{
    CatalogFilterPanel::Options panel;
    panel.title = QStringLiteral("Manga Library");
    panel.tabs = {{0, QStringLiteral("All Manga"), QStringLiteral("menu_book")},
        {1, QStringLiteral("Popular"), QStringLiteral("local_fire_department")}};
    panel.selectedTab = 0;
    panel.onTab = [screen](const QVariant &value) { screen->selectTab(value.toInt()); };
    panel.labels = MangaBrowseController::labels;
    panel.selectedLabel = QStringLiteral("All");
    panel.onLabel = [screen](const QString &label) { screen->chooseLabel(label); };
    panel.searchHint = QStringLiteral("Search manga, authors...");
    return panel;
}

} // namespace

// The routes are kept by reference and read when a card is tapped, so they have to outlive the
// screen.
MangaLibraryScreen::MangaLibraryScreen(ContentApi &api, const TitleRoutes &routes, QWidget *parent)
    : CatalogListScreen(libraryPanel(this), parent)
    , m_routes(routes)
    , m_controller(new MangaBrowseController(api, this))
{
    setObjectName(QStringLiteral("mangaLibraryScreen"));
    connect(m_controller, &MangaBrowseController::changed, this, [this] { rebuild(); });
    rebuild();
    if (m_controller->items().isEmpty() && !m_controller->isLoading())
        detached(m_controller->reload());
}

MangaLibraryScreen::~MangaLibraryScreen()
{
    m_controller->dispose();
}

QList<Manga> MangaLibraryScreen::shownItems() const
{
    QList<Manga> items = m_controller->items();
    // Sorts a copy, so the controller's order survives for the first tab. The stable sort leaves
    // manga with equal views in their loaded order: views 5, 9, 5 become 9, then the two fives as
    // they were.
    if (m_tab == 1)
        std::stable_sort(items.begin(), items.end(),
            [](const Manga &a, const Manga &b) { return a.views > b.views; });
    return items;
}

void MangaLibraryScreen::selectTab(int tab)
{
    if (tab == m_tab)
        return;
    grid()->jumpToTop();
    // The tab is stored before rebuild(), because shownItems() reads it. The controller is not
    // involved, so no changed signal would trigger the rebuild.
    m_tab = tab;
    filterPanel()->setSelectedTab(tab);
    rebuild();
}

void MangaLibraryScreen::chooseLabel(const QString &label)
{
    if (label == m_controller->filterLabel())
        return;
    grid()->jumpToTop();
    // No rebuild() here: the panel and the grid follow when the controller signals the change.
    detached(m_controller->setFilter(label));
}

void MangaLibraryScreen::search(const QString &text)
{
    detached(m_controller->setQuery(text));
}

void MangaLibraryScreen::resetList()
{
    detached(m_controller->resetFilters());
}

void MangaLibraryScreen::loadMore()
{
    detached(m_controller->loadMore());
}

void MangaLibraryScreen::rebuild()
{
    MangaBrowseController *c = m_controller;
    filterPanel()->setSelectedLabel(c->filterLabel());
    filterPanel()->setResetVisible(
        c->filterLabel() != QLatin1String("All") || !c->query().isEmpty());
    const QList<Manga> items = shownItems();
    if (!items.isEmpty()) {
        showItems(
            int(items.size()), [items](int i) { return items[i].id; },
            [this, items](int i) -> QWidget * {
                const Manga manga = items[i];
                return new MangaLibraryCard(manga, [this, manga] {
                    if (m_routes.mangaDetails)
                        pushTitleRoute(this, m_routes.mangaDetails(manga));
                });
            },
            c->isLoadingMore());
        return;
    }
    // Reached when there are no items at all. Loading and failure are both passed on, and the
    // title names the query if there is one.
    NothingShown nothing;
    nothing.loading = c->isLoading();
    nothing.failed = c->hasError();
    nothing.errorMessage = c->errorMessage();
    nothing.retry = [this] { detached(m_controller->reload()); };
    nothing.emptyIcon = QStringLiteral("menu_book");
    nothing.emptyTitle = !c->query().isEmpty()
        ? QString(QStringLiteral("No manga matching \"") + c->query() + QLatin1Char('"'))
        : QStringLiteral("Nothing in the library");
    showNothing(nothing);
}

} // namespace navro
