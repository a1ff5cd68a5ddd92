/*
 * Turns tab, sort, search and session changes into first-page requests, and scrolling into further
 * pages. An input changes the parts of the feed key, load() takes a fresh cache entry or awaits
 * the lister, and the answer goes into the shared cache, from which posts() reads it back. Since
 * the state can change during an await, a resumed request compares its saved key, viewer and
 * serial or generation before it writes a result. body() then derives the view from the flags and
 * the held posts, and changed() tells the screen to read it again.
 */
#include "app/community/community_feed_controller.h"

#include "app/community/community_feed_cache.h"
#include "app/core/auth/auth_session.h"
#include "app/core/records/message_error.h"
#include "app/social/follow_controller.h"

#include <exception>

namespace navro::community {

QString viewerKey(const AuthSession *session)
{
    // A missing session and one that is not authenticated share a single key. An authenticated
    // session without a user record gets "user:0", which still differs from the signed-out key.
    if (!session || !session->isAuthenticated())
        return QStringLiteral("signed-out");
    const auto &user = session->state().user;
    return QStringLiteral("user:") + QString::number(user ? user->id : 0);
}

CommunityFeedController::CommunityFeedController(
    Lister lister, AuthSession *session, QObject *parent)
    : QObject(parent)
    , m_lister(std::move(lister))
    , m_session(session)
    , m_viewerKey(viewerKey(session))
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { commitSearch(m_pendingSearch); });
    if (session)
        connect(session, &AuthSession::changed, this, &CommunityFeedController::followSession);
    connect(&CommunityFeedCache::instance(), &CommunityFeedCache::changed, this,
        &CommunityFeedController::changed);
    // A follow made anywhere (a card, the post page, a profile) reaches every held post of that
    // author, so a later rebuild of the grid never brings the old flag back.
    connect(&FollowController::instance(), &FollowController::followChanged, this,
        [](const FollowChange &change) {
            // Without counts both stay empty, so the cache receives the new flag but no figures to
            // go with it.
            std::optional<qint64> followers;
            std::optional<qint64> following;
            if (change.counts) {
                followers = change.counts->followers;
                following = change.counts->following;
            }
            CommunityFeedCache::instance().updateFollow(
                change.userId, change.following, followers, following);
        });
}

bool CommunityFeedController::isSignedIn() const
{
    return m_session && m_session->isAuthenticated();
}

QString CommunityFeedController::feedKey() const
{
    // Sort "newest" with the query "cat" on the Following tab gives "newest_q_cat_following";
    // without a query on For You it is just "newest".
    QString key = m_sort;
    if (!m_query.isEmpty())
        key += QStringLiteral("_q_") + m_query;
    if (isFollowingTab())
        key += QStringLiteral("_following");
    return key;
}

QList<CommunityPost> CommunityFeedController::posts() const
{
    return CommunityFeedCache::instance().readAny(feedKey()).value_or(QList<CommunityPost> {});
}

bool CommunityFeedController::isLoadingCurrentKey() const
{
    return m_inFlight.contains(feedKey());
}

bool CommunityFeedController::showsSkeleton() const
{
    // Before the first answer, and whenever a feed with nothing to show yet is being asked for
    // (another sort, a search, another tab): its answer decides between the grid and the empty
    // view, so neither shows before it.
    return !isLeaderboardTab() && posts().isEmpty() && !m_hasError
        && (!m_hasLoaded || isLoadingCurrentKey()) && !(isFollowingTab() && !isSignedIn());
}

CommunityFeedController::Body CommunityFeedController::body() const
{
    // The order of the checks matters: the skeleton is ruled out first, so the later branches can
    // treat an empty list as a real answer, a failure or a tab that needs a sign-in.
    if (showsSkeleton())
        return Body::skeleton;
    if (isLeaderboardTab())
        return Body::leaderboard;
    if (isFollowingTab() && !isSignedIn())
        return Body::signInPanel;
    const bool empty = posts().isEmpty();
    if (m_hasError && empty)
        return Body::error;
    if (empty && m_hasLoaded)
        return Body::empty;
    // Reached only with posts in hand, since an empty list has matched a case above. A failed
    // reload therefore leaves the held posts on screen instead of the error view.
    return Body::grid;
}

CommunityFeedController::EmptyView CommunityFeedController::emptyView() const
{
    // The query is tested before the tab, so a search without results on Following offers to clear
    // the search, not to create a post.
    if (!m_query.isEmpty())
        return {QStringLiteral("No posts matching \"") + m_query + QLatin1Char('"'),
            QStringLiteral("Try searching for another topic or keyword"),
            QStringLiteral("Clear Search"), true};
    if (isFollowingTab())
        return {QStringLiteral("No posts from creators you follow yet"),
            QStringLiteral("Follow community members to see their posts here"),
            QStringLiteral("Create First Post"), false};
    return {QStringLiteral("No discussions yet"),
        QStringLiteral("Start the conversation and share your anime thoughts"),
        QStringLiteral("Create First Post"), false};
}

QString CommunityFeedController::tokenText() const
{
    if (!m_session)
        return {};
    const auto &token = m_session->state().token;
    return token ? token->accessToken : QString();
}

void CommunityFeedController::start()
{
    CommunityFeedCache &cache = CommunityFeedCache::instance();
    // Must come before the read below, or entries held for another account could be taken as this
    // viewer's.
    cache.setViewer(m_viewerKey);
    const QString key = feedKey();
    if (cache.read(key)) {
        m_page = cache.page(key);
        m_hasMore = cache.hasMore(key);
        m_hasLoaded = true;
        emit changed();
        return;
    }
    startLoad();
}

void CommunityFeedController::shown()
{
    // A running load will refresh the feed anyway, so coming back to the screen does not start a
    // second one.
    if (isLeaderboardTab() || m_isLoading)
        return;
    if (CommunityFeedCache::instance().isStale(feedKey()))
        startLoad();
}

void CommunityFeedController::startLoad()
{
    // Fire and forget: load() catches every failure itself.
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> CommunityFeedController::load()
{
    CommunityFeedCache &cache = CommunityFeedCache::instance();
    const QString key = feedKey();
    if (cache.read(key)) {
        m_page = cache.page(key);
        m_hasMore = cache.hasMore(key);
        emit changed();
        co_return;
    }
    if (isFollowingTab() && !isSignedIn()) {
        // The sign-in panel covers this tab; nothing of the guest is asked for or kept.
        emit changed();
        co_return;
    }
    m_hasError = false;
    m_errorText.clear();
    m_page = 1;
    m_isLoading = true;
    // The count and the serial do different jobs: the count says whether a request for the key
    // still runs, the serial says which one is the latest.
    ++m_inFlight[key];
    const quint64 serial = ++m_loadSerial;
    m_latestLoad[key] = serial;
    emit changed();
    // The controller can be destroyed while the request runs. The guard and the local copies of
    // key and viewer stay usable after the await, members only once the guard is checked.
    QPointer<CommunityFeedController> self(this);
    const QString viewer = m_viewerKey;
    const QString feed = isFollowingTab() ? QStringLiteral("following") : QString();
    std::optional<CommunityPostsPage> answer;
    QString failure;
    try {
        answer = co_await m_lister(pageSize, 1, m_sort, m_query, feed, tokenText());
    } catch (const std::exception &e) {
        failure = navro::errorText(e);
    } catch (...) {
        failure = QStringLiteral("Exception: unknown failure");
    }
    if (!self)
        co_return;
    // Counted down before any of the early returns below, so a dropped answer does not leave its
    // key marked as loading.
    if (--m_inFlight[key] <= 0)
        m_inFlight.remove(key);
    if (viewer != m_viewerKey)
        co_return; // asked for another account; its cache is gone
    // With serials 4 and 5 sent for one key, answer 4 finds 5 and is dropped. If 5 came first it
    // removed the entry, so 4 finds 0 and is dropped as well, because serials start at 1.
    const bool superseded = m_latestLoad.value(key) != serial;
    if (!superseded)
        m_latestLoad.remove(key);
    if (feedKey() != key || superseded) {
        // Asked before the key was left, or before its entry was cleared and asked for again.
        m_isLoading = m_inFlight.contains(feedKey());
        emit changed();
        co_return;
    }
    if (!answer) {
        m_hasError = true;
        m_errorText = failure;
        m_hasLoaded = true;
        m_isLoading = m_inFlight.contains(key);
        emit changed();
        co_return;
    }
    // A full page of 20 suggests there is more, 7 posts mean the end. A feed of exactly 20 costs
    // one extra request, whose empty answer then ends the paging.
    m_hasMore = answer->posts.size() >= pageSize;
    m_page = 1;
    m_hasLoaded = true;
    m_hasError = false;
    m_errorText.clear();
    // Stored before changed() is emitted, because listeners read the posts from the cache.
    cache.store(key, answer->posts, m_hasMore);
    m_isLoading = m_inFlight.contains(key);
    emit changed();
}

QCoro::Task<void> CommunityFeedController::refresh()
{
    // Without the clear, load() would find a fresh entry and return without asking the service.
    CommunityFeedCache::instance().clear(feedKey());
    m_hasLoaded = false;
    co_await load();
}

QCoro::Task<void> CommunityFeedController::loadMore()
{
    if (m_isLoadingMore || !m_hasMore || m_isLoading || isLeaderboardTab())
        co_return;
    if (isFollowingTab() && !isSignedIn())
        co_return;
    // Set before the await, so scroll events during the request are turned away by the check
    // above.
    m_isLoadingMore = true;
    emit changed();
    const QString key = feedKey();
    // The entry the page continues: one cleared (and perhaps asked for again) meanwhile starts
    // from its first page, so this answer belongs to nothing shown any more.
    const quint64 generation = CommunityFeedCache::instance().generation(key);
    const QString viewer = m_viewerKey;
    // m_page moves on only after success, so a retry after a failure asks for the same page again.
    const int next = m_page + 1;
    const QString feed = isFollowingTab() ? QStringLiteral("following") : QString();
    QPointer<CommunityFeedController> self(this);
    std::optional<CommunityPostsPage> answer;
    // A failure leaves the answer empty; its text is not kept, and loadMoreFailed() reports it
    // without touching the first page's error state.
    try {
        answer = co_await m_lister(pageSize, next, m_sort, m_query, feed, tokenText());
    } catch (...) { }
    if (!self)
        co_return;
    m_isLoadingMore = false;
    // A page that no longer fits is dropped without loadMoreFailed(), since the feed it belonged
    // to is no longer the one shown.
    if (feedKey() != key || viewer != m_viewerKey
        || CommunityFeedCache::instance().generation(key) != generation) {
        emit changed();
        co_return;
    }
    if (!answer) {
        emit changed();
        emit loadMoreFailed();
        co_return;
    }
    m_page = next;
    m_hasMore = answer->posts.size() >= pageSize;
    CommunityFeedCache::instance().append(key, answer->posts, m_page, m_hasMore);
    emit changed();
}

bool CommunityFeedController::shouldLoadMore(int position, int maximum) const
{
    // With a maximum of 1000 loading starts at 600. With a maximum of 100 the limit is -300, so a
    // short list asks for more without being scrolled.
    return position >= maximum - 400 && !m_isLoadingMore && m_hasMore && !showsSkeleton()
        && !m_isLoading;
}

void CommunityFeedController::selectTab(int index)
{
    if (index == m_tabIndex)
        return;
    // Unlike a change of sort, this keeps the left tab's entry, so returning while it is fresh
    // needs no request.
    m_tabIndex = index;
    emit changed();
    if (index != leaderboard)
        startLoad();
}

void CommunityFeedController::selectSort(const QString &sort)
{
    if (sort == m_sort)
        return;
    // Cleared while m_sort still has its old value, because feedKey() is built from it; after the
    // assignment the wrong entry would go.
    CommunityFeedCache::instance().clear(feedKey());
    m_sort = sort;
    m_page = 1;
    m_hasMore = true;
    emit changed();
    startLoad();
}

void CommunityFeedController::onSearchChanged(const QString &text)
{
    m_pendingSearch = text;
    // Starting a running timer restarts it, so the delay counts from the last edit.
    m_searchTimer.start();
}

void CommunityFeedController::commitSearch(const QString &text)
{
    m_searchTimer.stop();
    const QString trimmed = text.trimmed();
    // Compared after trimming, so typing a space after "cat" neither drops the entry nor reloads.
    if (trimmed == m_query)
        return;
    CommunityFeedCache::instance().clear(feedKey());
    m_page = 1;
    m_hasMore = true;
    m_query = trimmed;
    emit changed();
    startLoad();
}

void CommunityFeedController::clearSearch()
{
    m_searchTimer.stop();
    m_pendingSearch.clear();
    emit searchCleared();
    // Has to run before the query is emptied, as the key still contains it.
    CommunityFeedCache::instance().clear(feedKey());
    m_query.clear();
    m_page = 1;
    m_hasMore = true;
    emit changed();
    startLoad();
}

void CommunityFeedController::removePost(qint64 postId)
{
    CommunityFeedCache::instance().removePost(postId);
}

void CommunityFeedController::followSession()
{
    const QString key = viewerKey(m_session);
    if (key == m_viewerKey) {
        emit changed(); // the sign-in panel follows the session
        return;
    }
    // Changed first, so answers still on their way for the previous account fail the viewer check
    // in load() and loadMore().
    m_viewerKey = key;
    CommunityFeedCache::instance().setViewer(key);
    m_page = 1;
    m_hasMore = true;
    m_hasError = false;
    m_errorText.clear();
    // Brings back the state before a first answer, so an empty feed shows the skeleton and not the
    // empty view.
    m_hasLoaded = false;
    emit changed();
    if (!isLeaderboardTab())
        startLoad();
}

} // namespace navro::community
