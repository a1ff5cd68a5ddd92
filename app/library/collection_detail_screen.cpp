/*
 * Loads one collection and shows its titles in three tabs: movies, series and manga. load()
 * fetches the record and sorts it by kind, and rebuild() turns the loading, failed and loaded
 * states into a spinner, an error with a retry, or the tabs. State is therefore changed first and
 * rebuild() called after it. Choosing a tile goes through open() and routeFor() to the details
 * page for its type.
 */
#include "app/library/collection_detail_screen.h"

#include "app/catalog/segmented_selector.h"
#include "app/catalog/title_routes.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/library/collections_api.h"
#include "app/library/content_item_list_model.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_style.h"
#include "app/library/poster_image_cache.h"
#include "app/library/poster_tile_delegate.h"
#include "app/library/tile_grid.h"
#include "app/social/page_header_bar.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/icon_set.h"
#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace navro::library {

namespace {

constexpr int tabHeight = 38;
// Wider windows leave the tabs at this width, centred in their row.
constexpr int tabMaxWidth = 720;

} // namespace

// Each list keeps the order of the collection. A title of any other type lands in no tab, though
// the header's count, taken from the full list, includes it.
CollectionDetailScreen::Kinds CollectionDetailScreen::sortByKind(const QList<ContentItem> &items)
{
    Kinds kinds;
    for (const ContentItem &item : items) {
        if (item.type == QLatin1String("movie"))
            kinds.movies.append(item);
        else if (item.type == QLatin1String("manga"))
            kinds.manga.append(item);
        else if (item.type == QLatin1String("serie") || item.type == QLatin1String("series"))
            kinds.series.append(item);
    }
    return kinds;
}

// The two ids must not be swapped: the item's own id becomes postId, and id comes from mangaId.
// The fallback of 0 is not reached through routeFor(), which requires a mangaId first.
Manga CollectionDetailScreen::mangaOf(const ContentItem &item)
{
    Manga manga;
    manga.id = item.mangaId.value_or(0);
    manga.postId = item.id;
    manga.title = item.title;
    manga.subtitle = item.titleSub;
    manga.image = item.image;
    manga.cover = item.cover.value_or(QString());
    manga.overview = item.overview;
    manga.releaseDate = item.releaseDate;
    manga.type = QStringLiteral("manga");
    manga.rating = item.voteAverage;
    manga.views = item.viewCount;
    return manga;
}

// Returns null for an unknown type, a manga without a mangaId or a route that was not supplied,
// and open() then does nothing. Both spellings of series are accepted, as in sortByKind(); a
// spelling known only there would give tiles that don't open.
ui::Route *CollectionDetailScreen::routeFor(const ContentItem &item, const TitleRoutes &routes)
{
    if (item.type == QLatin1String("movie"))
        return routes.movieDetails ? routes.movieDetails(item) : nullptr;
    if (item.type == QLatin1String("serie") || item.type == QLatin1String("series"))
        return routes.seriesDetails ? routes.seriesDetails(item) : nullptr;
    if (item.type == QLatin1String("manga") && item.mangaId)
        return routes.mangaDetails ? routes.mangaDetails(mangaOf(item)) : nullptr;
    return nullptr;
}

// Only 1 takes the singular, so an empty collection reads "0 items".
QString CollectionDetailScreen::countText(qsizetype count)
{
    return QString::number(count)
        + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// The title starts out empty because the name is known only after loading. A null `routes` is
// allowed and leaves the tiles without a page to open.
CollectionDetailScreen::CollectionDetailScreen(
    qint64 collectionId, QPointer<AuthSession> session, const TitleRoutes *routes, QWidget *parent)
    : LibraryPage(QString(), std::nullopt, parent)
    , m_collectionId(collectionId)
    , m_session(std::move(session))
    , m_routes(routes)
{
    setObjectName(QStringLiteral("collectionDetailScreen"));
    rebuild();
    detached(load());
}

QCoro::Task<void> CollectionDetailScreen::load()
{
    // Each load takes a new number. If a second load starts while the first waits, the first
    // resumes holding 1 against a current 2 and leaves the state to the newer one.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_failed = false;
    rebuild();
    // The screen may be destroyed during the wait, so this guard is made before it and tested
    // before any member is touched.
    QPointer<CollectionDetailScreen> self(this);
    std::optional<Collection> loaded;
    QString failure;
    try {
        auto pending = CollectionsApi::fetchCollection(m_session, m_collectionId);
        loaded = co_await pending;
    } catch (const std::exception &error) {
        // The failure is only noted here and acted on after the check below, so an outdated load
        // can't put up its error either.
        failure = navro::errorText(error);
    }
    // The order matters: reading m_generation is valid only once `self` is known to be alive.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (loaded) {
        // The sorting has to come before the move, which empties `loaded`.
        m_kinds = sortByKind(loaded->items);
        m_collection = std::move(loaded);
    } else {
        // A collection from an earlier load is kept, so its name stays in the header above the
        // error.
        m_failed = true;
        m_errorText = failure.remove(QStringLiteral("Exception: "));
    }
    rebuild();
}

// Null for a tab without items, for a tab out of range, and for every tab while the spinner or the
// error shows.
LibraryListView *CollectionDetailScreen::grid(int tab) const
{
    return m_grids.value(tab);
}

void CollectionDetailScreen::selectTab(int tab)
{
    // Out-of-range values go to the nearest tab, so 5 selects 2. The choice is kept in the member
    // because the tabs may not exist at this moment; rebuild() applies it when it creates them,
    // which also preserves the tab across a reload.
    m_selectedTab = std::clamp(tab, 0, 2);
    if (m_tabs)
        m_tabs->setSelected(m_selectedTab);
    if (m_stack)
        m_stack->setCurrentIndex(m_selectedTab);
}

void CollectionDetailScreen::open(const ContentItem &item)
{
    if (!m_routes)
        return;
    if (ui::Route *route = routeFor(item, *m_routes))
        pushTitleRoute(this, route);
}

// Every call must append exactly one entry to m_grids, and the calls must come in tab order, since
// grid() looks a view up by its tab number.
QWidget *CollectionDetailScreen::makeTabPage(const QList<ContentItem> &items, int tab)
{
    if (items.isEmpty()) {
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("movie"), r, c);
            },
            style::white(110), 80);
        // The null entry holds this tab's place; without it the grids of later tabs would move
        // down by one.
        m_grids.append(nullptr);
        return messageView(icon, QString(), QStringLiteral("No items in this category"), nullptr);
    }
    auto *view = new LibraryListView;
    view->setObjectName(QStringLiteral("collectionGrid%1").arg(tab));
    auto *grid = new TileGrid(view,
        {style::posterTileWidth, style::posterTileHeight, style::posterGapX, style::posterGapY,
            style::gridInsetSide, style::gridInsetTop});
    view->setItemDelegate(new PosterTileDelegate(grid, view));
    view->setModel(new ContentItemListModel(items, view));
    // The handlers go through a guarded pointer and ignore invalid indexes, so they act only on a
    // living screen and a real tile.
    QPointer<CollectionDetailScreen> self(this);
    const auto openIndex = [self](const QModelIndex &index) {
        if (self && index.isValid())
            self->open(index.data(ui::PagedListModel::ItemRole).value<ContentItem>());
    };
    connect(view, &QListView::clicked, this, openIndex);
    connect(view, &QListView::activated, this, openIndex);
    // Posters can arrive after the tiles were first painted, so each arrival repaints the visible
    // area. Using the view as context ends the connection with it, which keeps the captured
    // pointer from being used after the view is gone.
    connect(&PosterImageCache::instance(), &PosterImageCache::loaded, view,
        [view] { view->viewport()->update(); });
    m_grids.append(view);
    return view;
}

void CollectionDetailScreen::rebuild()
{
    // The old widgets are about to be replaced, so the pointers are cleared first; selectTab()
    // then skips them while no tabs are shown.
    m_tabs = nullptr;
    m_stack = nullptr;
    m_grids.clear();
    header()->setTitle(m_collection ? m_collection->name : QString());
    // The count appears only for a finished, successful load, whereas the name also stays during a
    // reload.
    header()->setSubtitle(m_collection && !m_loading && !m_failed
            ? std::optional<QString>(countText(m_collection->items.size()))
            : std::nullopt);
    if (m_loading) {
        setBody(spinnerView());
        return;
    }
    if (m_failed) {
        QPointer<CollectionDetailScreen> self(this);
        setBody(errorView(QString(), m_errorText, QStringLiteral("RETRY"), [self] {
            if (self)
                detached(self->load());
        }));
        return;
    }
    // With nothing loaded, running or failed, the page is blank.
    if (!m_collection) {
        setBody(new QWidget);
        return;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    QPointer<CollectionDetailScreen> self(this);
    // The values 0 to 2 are at once the selector's ids, the page positions in m_stack and the
    // positions in m_grids. A new or moved tab has to change in all three, and in the limits of
    // selectTab().
    m_tabs = new SegmentedSelector(
        {{0, QStringLiteral("Movies"), QStringLiteral("movie")},
            {1, QStringLiteral("Series"), QStringLiteral("tv")},
            {2, QStringLiteral("Manga"), QStringLiteral("menu_book")}},
        m_selectedTab,
        [self](const QVariant &value) {
            if (self)
                self->selectTab(value.toInt());
        },
        tabHeight, content);
    m_tabs->setObjectName(QStringLiteral("collectionTabs"));
    m_tabs->setMaximumWidth(tabMaxWidth);
    // By keyboard: Tab reaches the tabs (with the kit's ring), Left and Right switch them.
    auto *tabFrame = new ui::FocusRingFrame(m_tabs, ui::style::radiusControl, 3, content);
    // The extra 6 makes room for the frame's 3 pixels on each side, so the tabs can still reach
    // their full 720.
    tabFrame->setMaximumWidth(tabMaxWidth + 6);
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(21, 0, 21, 0);
    tabRow->addWidget(tabFrame, 1, Qt::AlignHCenter);
    column->addLayout(tabRow);
    m_stack = new QStackedWidget(content);
    // This order has to match the tab numbers given to the selector above.
    m_stack->addWidget(makeTabPage(m_kinds.movies, 0));
    m_stack->addWidget(makeTabPage(m_kinds.series, 1));
    m_stack->addWidget(makeTabPage(m_kinds.manga, 2));
    m_stack->setCurrentIndex(m_selectedTab);
    column->addWidget(m_stack, 1);
    setBody(content);
}

} // namespace navro::library
