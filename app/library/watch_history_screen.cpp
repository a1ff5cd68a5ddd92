/*
 * Shows the watch history as a paged list from which entries can be played, removed or cleared all
 * at once. A paged controller fetches pages through loadPage() and reports changes, on which
 * rebuild() picks one of four bodies: spinner, error, empty message or list. Row clicks go through
 * openEntry() to the player handed in, and removals go to the service first and to the
 * controller's items after it agrees. Callbacks and coroutines that can outlive the page hold a
 * guarded pointer and check it before touching the page.
 */
#include "app/library/watch_history_screen.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"
#include "app/library/history_row_delegate.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_lists_api.h"
#include "app/library/library_style.h"
#include "app/library/poster_image_cache.h"
#include "app/playback/playback_launcher.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/watch_history_service.h"
#include "app/social/page_header_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/paged_list_view.h"
#include "app/ui/style.h"
#include "app/ui/toast_service.h"

#include <QUrl>

namespace navro::library {

namespace {

constexpr double loadAhead = 400.0;
enum Shown { Loading, Error, Empty, List };

// An item that holds no JSON object gives an empty object, so callers can look up keys without a
// check first.
QJsonObject objectOf(const QVariant &item)
{
    return item.toJsonValue().toObject();
}

} // namespace

WatchHistoryScreen::WatchHistoryScreen(
    QPointer<AuthSession> session, Player player, QWidget *parent)
    : LibraryPage(
        QStringLiteral("Watch History"), QStringLiteral("Continue where you left off"), parent)
    , m_session(std::move(session))
    , m_player(std::move(player))
    , m_service(std::make_unique<WatchHistoryService>(m_session.data()))
{
    setObjectName(QStringLiteral("watchHistoryScreen"));
    QPointer<WatchHistoryScreen> self(this);
    m_controller = new ui::PagedListController(
        [self](int page, int limit) -> QCoro::Task<ui::PageResult> {
            // The controller may ask for a page while this object is going away; the exception
            // ends that fetch without touching the page.
            if (!self)
                throw std::runtime_error("The page is closed");
            return self->loadPage(page, limit);
        },
        [](const QVariant &item) {
            // The key identifies an entry to the controller; an invalid QVariant stands for an
            // entry without one. loadPage() turns such entries away beforehand.
            const auto key = HistoryEntry::keyOf(objectOf(item));
            return key ? QVariant(*key) : QVariant();
        },
        loadAhead, this);
    m_clearButton = new LibraryButton(QStringLiteral("CLEAR ALL HISTORY"),
        LibraryButton::filled(style::danger, ui::style::white(255), 36),
        QStringLiteral("delete_sweep"));
    m_clearButton->setObjectName(QStringLiteral("clearAllButton"));
    connect(m_clearButton, &QPushButton::clicked, this, &WatchHistoryScreen::confirmClearAll);
    header()->setActions({m_clearButton});
    // Connected before the first refresh so that its changes reach rebuild(). The clear button
    // must exist by now as well, because rebuild() uses it without a check.
    connect(m_controller, &ui::PagedListController::changed, this, &WatchHistoryScreen::rebuild);
    rebuild();
    detached(m_controller->refresh());
}

WatchHistoryScreen::~WatchHistoryScreen() = default;

QCoro::Task<ui::PageResult> WatchHistoryScreen::loadPage(int page, int limit)
{
    // Checked on every page, not only the first, because the session can end or be destroyed while
    // the page is open.
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().token)
        throw MessageError(QStringLiteral("Please sign in to view your watch history"));
    auto pending = LibraryListsApi::fetchHistoryPage(m_session, page, limit);
    const QJsonObject data = co_await pending;
    ui::PageResult result = ui::readPageInfo(
        limit, {QStringLiteral("history"), QStringLiteral("items"), QStringLiteral("data")}, data);
    // One bad entry fails the whole page. Everything that enters the list is therefore an object
    // with a key, which the key callback relies on.
    for (const QVariant &item : std::as_const(result.items)) {
        const QJsonValue value = item.toJsonValue();
        if (!value.isObject())
            throw FormatError(QStringLiteral("a history entry is not an object"));
        if (!HistoryEntry::keyOf(value.toObject()))
            throw FormatError(
                QStringLiteral("a history entry has neither its own id nor a title id"));
    }
    co_return result;
}

void WatchHistoryScreen::playFromHistory(QWidget *from, const ContentItem &title)
{
    // Climbs from the nearest navigator to the outermost one, so that the player opens above any
    // nested navigators. The walk ends at a navigator with no parent widget or with no navigator
    // above it; without any navigator nothing is launched.
    ui::Navigator *outermost = from ? ui::Navigator::of(from) : nullptr;
    while (outermost && outermost->parentWidget()) {
        ui::Navigator *outer = ui::Navigator::of(outermost->parentWidget());
        if (!outer)
            break;
        outermost = outer;
    }
    if (!outermost)
        return;
    // The title's `self` is passed on as the address to embed.
    const PlayerLaunchRequest request = PlaybackSettingsService::instance().buildLaunchRequest(
        title, StreamType::embed, title.self);
    detached(launchPlayer(outermost, request));
}

void WatchHistoryScreen::openEntry(const ContentItem &title)
{
    // For a history entry `self` is expected to be a full web address. A bare word such as "movie"
    // has no scheme and ends in the toast.
    const QUrl address(title.self);
    // Only a page of the web may open in the embedded player.
    if (!address.isValid() || address.scheme() != QLatin1String("https")
        || address.host().isEmpty()) {
        ui::showErrorToast(this, QStringLiteral("This title cannot be played from history."));
        return;
    }
    if (m_player)
        m_player(this, title);
}

// The entry is taken by value, so the coroutine has its own copy however long the caller's object
// lives.
QCoro::Task<void> WatchHistoryScreen::removeEntry(QJsonObject entry)
{
    const QJsonValue id = entry.value(QLatin1String("id"));
    // A removal that arrives while another is running is dropped, not queued. An entry without a
    // numeric id of its own cannot be removed, since the service is asked by that id.
    if (m_removing || !id.isDouble())
        co_return;
    const qint64 entryId = id.toInteger();
    m_removing = true;
    QPointer<WatchHistoryScreen> self(this);
    auto pending2 = m_service->removeFromHistory(entryId);
    const bool removed = co_await pending2;
    // The page may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (removed) {
        // Only this entry: another entry of the same title stays, as it does at the service.
        m_controller->removeWhere([entryId](const QVariant &item) {
            // Compares the entry's own id rather than the list key, which can come from the title
            // id instead.
            const QJsonValue own = objectOf(item).value(QLatin1String("id"));
            return own.isDouble() && own.toInteger() == entryId;
        });
        ui::showSuccessToast(this, QStringLiteral("Removed from history"));
    } else {
        ui::showErrorToast(this, QStringLiteral("Failed to remove"));
    }
    m_removing = false;
}

void WatchHistoryScreen::confirmClearAll()
{
    // The answer comes after this method has returned, so the callback checks that the page still
    // exists. Nothing is cleared unless the dialog calls it.
    QPointer<WatchHistoryScreen> self(this);
    ui::OverlayDialog::ask(this,
        {QStringLiteral("Clear All History"),
            QStringLiteral("Are you sure you want to clear your entire watch history? This "
                           "action cannot be undone."),
            QStringLiteral("Clear All"), QStringLiteral("Cancel"), true},
        [self] {
            if (self)
                detached(self->clearAll());
        });
}

QCoro::Task<void> WatchHistoryScreen::clearAll()
{
    // The sign-in is checked again here because the session can change while the dialog is open.
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().token)
        co_return;
    QPointer<WatchHistoryScreen> self(this);
    auto pending3 = LibraryListsApi::clearWatchHistory(m_session);
    const bool cleared = co_await pending3;
    if (!self || !cleared)
        co_return;
    // The local items go only after the service has confirmed, so the list does not look empty
    // while the history still exists there.
    m_controller->removeWhere([](const QVariant &) { return true; });
    ui::showSuccessToast(this, QStringLiteral("Watch history cleared"));
}

// Runs on every change of the controller, but replaces the body only when the kind of body
// changes. Further pages and removals reach the existing list through its model, without building
// a new view.
void WatchHistoryScreen::rebuild()
{
    m_clearButton->setVisible(m_controller->itemCount() > 0);
    int next = List;
    // The order matters: a refresh under way shows the spinner even if an error or old items are
    // still held, and an error takes precedence over an empty list.
    if (m_controller->refreshing())
        next = Loading;
    else if (m_controller->error())
        next = Error;
    else if (m_controller->itemCount() == 0)
        next = Empty;
    // Has to stand before the early return below, because loading a further page changes the
    // animation but not the kind of body.
    if (m_list)
        m_list->setAnimating(m_controller->loadingMore());
    if (next == m_shown)
        return;
    m_shown = next;
    // Cleared before the body is replaced, so that no later call reaches a list that is no longer
    // shown; the list branch sets it again.
    m_list = nullptr;
    QPointer<WatchHistoryScreen> self(this);
    if (next == Loading) {
        setBody(spinnerView());
    } else if (next == Error) {
        setBody(errorView(QStringLiteral("Failed to load watch history"),
            m_controller->error().value_or(QString()), QStringLiteral("Retry"), [self] {
                // A retry starts again with a full refresh, which leads back here through the
                // controller's change signal.
                if (self)
                    detached(self->m_controller->refresh());
            }));
    } else if (next == Empty) {
        auto *icon = new IconBadge(
            [](QPainter &p, const QRectF &r, const QColor &c) {
                ui::IconSet::paint(p, QStringLiteral("history"), r, c);
            },
            style::white(120), 80);
        auto *browse = new LibraryButton(QStringLiteral("START BROWSING"), LibraryButton::accent());
        browse->setObjectName(QStringLiteral("startBrowsingButton"));
        connect(browse, &QPushButton::clicked, this, [self] {
            if (self)
                self->closePage();
        });
        setBody(messageView(icon, QStringLiteral("Your history is empty"),
            QStringLiteral("Content you watch will appear here"), browse));
    } else {
        auto *view = new LibraryListView;
        view->setObjectName(QStringLiteral("historyList"));
        view->setInsets(
            QMargins(style::gridInsetSide, style::gridInsetTop, style::gridInsetSide, 0));
        // The paged view is given the list view built above, so insets, delegate and signals set
        // on `view` apply to the list it shows.
        auto *paged = new ui::PagedListView(m_controller, nullptr, false, view);
        auto *delegate = new HistoryRowDelegate(view);
        view->setItemDelegate(delegate);
        const auto open = [self](const QModelIndex &index) {
            // The tile that marks loading is a row of the model too, but holds no entry, so it is
            // neither opened nor removed.
            if (!self || !index.isValid()
                || index.data(ui::PagedListModel::LoadingTileRole).toBool())
                return;
            const HistoryEntry entry
                = HistoryEntry::fromJson(objectOf(index.data(ui::PagedListModel::ItemRole)));
            // An entry without a readable title stays in the list, but opening it does nothing.
            if (entry.title)
                self->openEntry(*entry.title);
        };
        const auto remove = [self](const QModelIndex &index) {
            if (self && index.isValid()
                && !index.data(ui::PagedListModel::LoadingTileRole).toBool())
                detached(self->removeEntry(objectOf(index.data(ui::PagedListModel::ItemRole))));
        };
        // A click on a row's button also arrives as a click on the row. The delegate is asked
        // first, so that removing an entry does not start playing it as well.
        connect(view, &QListView::clicked, this, [open, delegate](const QModelIndex &index) {
            if (!delegate->takeButtonClick(index))
                open(index);
        });
        // Activation, as by the Enter key, opens the entry directly, without asking about the
        // button.
        connect(view, &QListView::activated, this, open);
        connect(delegate, &HistoryRowDelegate::removeRequested, this, remove);
        connect(view, &LibraryListView::removeRequested, this, remove);
        // Pictures arrive after the rows have been painted, so each arrival repaints the viewport.
        // With `view` as the context, the connection ends with the list and not with the page,
        // which may build several lists in its lifetime.
        connect(&PosterImageCache::instance(), &PosterImageCache::loaded, view,
            [view] { view->viewport()->update(); });
        m_list = view;
        setBody(paged);
    }
}

} // namespace navro::library
