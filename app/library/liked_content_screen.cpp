/*
 * Shows the signed-in user's favourites as a paged grid of poster tiles. The paged list controller
 * calls loadPage for its pages, and its changed signal runs rebuild, which picks a spinner, an
 * error, an empty message or the grid from the controller's state. The body is swapped only when
 * that choice differs from the one shown, so a grid stays in place while more pages arrive. The
 * constructor, the Refresh button and Retry all reload through the controller's refresh. A clicked
 * or activated tile hands its ContentItem to openItem, which pushes the title's route.
 */
#include "app/library/liked_content_screen.h"

#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/records/content_item.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_lists_api.h"
#include "app/library/library_style.h"
#include "app/library/poster_image_cache.h"
#include "app/library/poster_tile_delegate.h"
#include "app/library/tile_grid.h"
#include "app/social/page_header_bar.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/paged_list_view.h"
#include "app/ui/toolbar_icon_button.h"

namespace navro::library {

namespace {

constexpr double loadAhead = 800.0;
// rebuild keeps one of these in m_shown. The member starts at -1, which matches none of them, so
// the first rebuild cannot return early and the page gets a body.
enum Shown { Loading, Error, Empty, List };

} // namespace

LikedContentScreen::LikedContentScreen(
    QPointer<AuthSession> session, const TitleRoutes *routes, QWidget *parent)
    : LibraryPage(QStringLiteral("Liked Content"),
        QStringLiteral("Your curated list of must-watch content"), parent)
    , m_session(std::move(session))
    , m_routes(routes)
{
    setObjectName(QStringLiteral("likedContentScreen"));
    // The callbacks below capture this guarded pointer instead of `this`: a page request can still
    // be pending when the screen is destroyed, and the pointer then reads null.
    QPointer<LikedContentScreen> self(this);
    m_controller = new ui::PagedListController(
        [self](int page, int limit) -> QCoro::Task<ui::PageResult> {
            // The lambda is no coroutine itself, it only hands on loadPage's task, so this is
            // thrown at the call and not when the task is awaited.
            if (!self)
                throw std::runtime_error("The page is closed");
            return self->loadPage(page, limit);
        },
        [](const QVariant &item) { return QVariant(item.value<ContentItem>().id); }, loadAhead,
        this);
    auto *refresh
        = new ui::ToolbarIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), [self] {
              if (self)
                  detached(self->m_controller->refresh());
          });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    header()->setActions({refresh});
    // Connected before the refresh at the end is started, so the changes it causes already reach
    // rebuild.
    connect(m_controller, &ui::PagedListController::changed, this, &LikedContentScreen::rebuild);
    rebuild();
    detached(m_controller->refresh());
}

QCoro::Task<ui::PageResult> LikedContentScreen::loadPage(int page, int limit)
{
    // A session that is gone, signed out or without a token ends here, before a request is made.
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().token)
        throw MessageError(QStringLiteral("Please sign in to view your liked content"));
    auto pending = LibraryListsApi::fetchFavoritesPage(m_session, page, limit);
    // After this await only parameters and locals are used, so the rest does not depend on the
    // screen still existing.
    const QJsonObject data = co_await pending;
    const ui::PageResult read = ui::readPageInfo(limit,
        {QStringLiteral("items"), QStringLiteral("favorites"), QStringLiteral("data")}, data);
    ui::PageResult result;
    result.hasMore = read.hasMore;
    for (const QVariant &item : read.items) {
        const QJsonValue value = item.toJsonValue();
        // One malformed element fails the whole page instead of being skipped.
        if (!value.isObject())
            throw FormatError(QStringLiteral("a favourite is not an object"));
        result.items.append(QVariant::fromValue(ContentItem::fromJson(value.toObject())));
    }
    co_return result;
}

// Does nothing without a routes table or when routeFor gives no route. m_routes is a plain pointer
// kept from the constructor, so the table has to outlive the screen.
void LikedContentScreen::openItem(const ContentItem &item)
{
    // "serie" is the catalog's own word for a series; a manga opens with its manga id.
    if (m_routes)
        if (ui::Route *route = CollectionDetailScreen::routeFor(item, *m_routes))
            pushTitleRoute(this, route);
}

void LikedContentScreen::rebuild()
{
    // The order of the tests decides: a running refresh shows the spinner even when an error or
    // items are held, and an error comes before the empty message, so a failed load does not read
    // as "no favourites".
    int next = List;
    if (m_controller->refreshing())
        next = Loading;
    else if (m_controller->error())
        next = Error;
    else if (m_controller->itemCount() == 0)
        next = Empty;
    // Done before the early return below, because the start and end of a further page change
    // loadingMore but not the chosen body.
    if (m_grid)
        m_grid->setAnimating(m_controller->loadingMore());
    if (next == m_shown)
        return;
    m_shown = next;
    // Cleared for each new body; only the list branch sets it again, so grid() is null while
    // another body shows.
    m_grid = nullptr;
    QPointer<LikedContentScreen> self(this);
    if (next == Loading) {
        setBody(spinnerView());
    } else if (next == Error) {
        setBody(errorView(QStringLiteral("Failed to load favorites"),
            m_controller->error().value_or(QString()), QStringLiteral("Retry"), [self] {
                if (self)
                    detached(self->m_controller->refresh());
            }));
    } else if (next == Empty) {
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("favorite_border"), r, c);
            },
            style::white(120), 80);
        auto *explore
            = new LibraryButton(QStringLiteral("EXPLORE CONTENT"), LibraryButton::accent());
        explore->setObjectName(QStringLiteral("exploreButton"));
        connect(explore, &QPushButton::clicked, this, [self] {
            if (self)
                self->closePage();
        });
        setBody(messageView(icon, QStringLiteral("No favorites yet"),
            QStringLiteral("Save content you love to find it easily later"), explore));
    } else {
        auto *view = new LibraryListView;
        view->setObjectName(QStringLiteral("likedGrid"));
        auto *paged = new ui::PagedListView(m_controller, nullptr, false, view);
        // Made before the delegate, which takes its tile and cell sizes from it.
        auto *grid = new TileGrid(view,
            {style::posterTileWidth, style::posterTileHeight, style::posterGapX, style::posterGapY,
                style::gridInsetSide, style::gridInsetTop});
        view->setItemDelegate(new PosterTileDelegate(grid, view));
        // The loading tile at the end of a page on its way stands for no title, so it is ignored
        // here.
        const auto open = [self](const QModelIndex &index) {
            if (self && index.isValid()
                && !index.data(ui::PagedListModel::LoadingTileRole).toBool())
                self->openItem(index.data(ui::PagedListModel::ItemRole).value<ContentItem>());
        };
        connect(view, &QListView::clicked, this, open);
        connect(view, &QListView::activated, this, open);
        // The view is the connection's context, so the connection ends with this grid although the
        // cache lives on. The delegate looks pictures up while painting, so a repaint is enough to
        // show one that has arrived.
        connect(&PosterImageCache::instance(), &PosterImageCache::loaded, view,
            [view] { view->viewport()->update(); });
        m_grid = view;
        setBody(paged);
    }
}

} // namespace navro::library
