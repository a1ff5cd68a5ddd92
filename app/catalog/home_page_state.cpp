#include "app/catalog/home_page_state.h"

#include "app/catalog/content_api.h"
#include "app/catalog/suggested_users.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"

#include <QJsonObject>
#include <QPointer>
#include <algorithm>

namespace navro {

const QStringList HomePageState::homeGenreFilters {QStringLiteral("All"), QStringLiteral("Shonen"),
    QStringLiteral("Action"), QStringLiteral("Fantasy"), QStringLiteral("Romance"),
    QStringLiteral("Sci-Fi"), QStringLiteral("Drama")};

QList<ContentItem> HomePageState::filterByGenre(const QList<ContentItem> &items, int selected)
{
    if (selected <= 0 || selected >= homeGenreFilters.size())
        return items;
    const QString label = homeGenreFilters[selected].toLower();
    QList<ContentItem> kept;
    for (const ContentItem &item : items) {
        if (!item.genres)
            continue;
        for (const QJsonValue &entry : *item.genres) {
            QString name;
            if (entry.isObject()) {
                const QJsonValue value = entry.toObject().value(QLatin1String("name"));
                if (!value.isString())
                    continue;
                name = value.toString();
            } else if (entry.isString()) {
                name = entry.toString();
            } else {
                continue;
            }
            if (name.toLower().contains(label)) {
                kept.append(item);
                break;
            }
        }
    }
    return kept;
}

HomePageState::HomePageState(
    ContentApi &api, AuthSession *session, QObject *parent, Clock clock, HomeRowsCache *cache)
    : ui::ChangeNotifier(parent)
    , m_api(api)
    , m_session(session)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_cache(cache ? *cache : HomeRowsCache::shared())
{ }

bool HomePageState::hasNothingToShow() const
{
    return m_featured.isEmpty() && m_trending.isEmpty() && m_movies.isEmpty() && m_series.isEmpty()
        && m_manga.isEmpty() && m_posts.isEmpty();
}

void HomePageState::start()
{
    detached(loadRows());
    detached(loadWhoToFollow());
}

bool HomePageState::applyCachedRows()
{
    if (!isMounted() || !m_cache.isFresh(m_clock()))
        return false;
    m_featured = *m_cache.featured;
    m_movies = *m_cache.movies;
    m_series = *m_cache.series;
    m_trending = *m_cache.trending;
    m_manga = *m_cache.manga;
    m_posts = *m_cache.posts;
    m_loading = false;
    m_error = false;
    m_featuredFailed = false;
    notifyListeners();
    return true;
}

void HomePageState::rowArrived()
{
    // The error view stands only for a page with nothing at all: a row with content replaces it
    // (the spotlight keeps its failed look).
    if (m_error && !hasNothingToShow())
        m_error = false;
    notifyListeners();
}

void HomePageState::stamp()
{
    m_cache.time = m_clock();
}

QCoro::Task<void> HomePageState::loadRows(bool force)
{
    if (!force && applyCachedRows())
        co_return;
    QPointer<HomePageState> self(this);
    if (isMounted()) {
        m_loading = true;
        notifyListeners();
    }
    try {
        QList<ContentItem> featured = co_await m_api.fetchFeatured();
        if (!self || !self->isMounted())
            co_return;
        m_featured = featured;
        m_loading = false;
        m_error = false;
        m_featuredFailed = false;
        notifyListeners();
        m_cache.featured = std::move(featured);
        stamp();
    } catch (const std::exception &) {
        if (!self || !self->isMounted())
            co_return;
        m_loading = false;
        m_featuredFailed = true;
        m_error = hasNothingToShow();
        notifyListeners();
        if (m_error)
            emit loadErrorShown();
    }
    detached(loadTrending());
    detached(loadMovies());
    detached(loadSeries());
    detached(loadManga());
    detached(loadPosts());
}

QCoro::Task<void> HomePageState::loadTrending()
{
    QPointer<HomePageState> self(this);
    try {
        QList<ContentItem> items = co_await m_api.fetchTrending();
        if (!self || !self->isMounted())
            co_return;
        m_trending = items;
        rowArrived();
        m_cache.trending = std::move(items);
        stamp();
    } catch (const std::exception &) { }
}

QCoro::Task<void> HomePageState::loadMovies()
{
    QPointer<HomePageState> self(this);
    try {
        TitleListPage page = co_await m_api.listMovies(listLimit);
        if (!self || !self->isMounted())
            co_return;
        m_movies = page.items;
        rowArrived();
        m_cache.movies = std::move(page.items);
        stamp();
    } catch (const std::exception &) { }
}

QCoro::Task<void> HomePageState::loadSeries()
{
    QPointer<HomePageState> self(this);
    try {
        TitleListPage page = co_await m_api.listSeries(listLimit);
        if (!self || !self->isMounted())
            co_return;
        m_series = page.items;
        rowArrived();
        m_cache.series = std::move(page.items);
        stamp();
    } catch (const std::exception &) { }
}

QList<Manga> HomePageState::popularManga(QList<Manga> manga)
{
    std::stable_sort(manga.begin(), manga.end(),
        [](const Manga &a, const Manga &b) { return a.views > b.views; });
    if (manga.size() > mangaKept)
        manga.resize(mangaKept);
    return manga;
}

QCoro::Task<void> HomePageState::loadManga()
{
    QPointer<HomePageState> self(this);
    try {
        MangaListPage page = co_await m_api.listMangas(listLimit);
        if (!self || !self->isMounted())
            co_return;
        QList<Manga> kept = popularManga(std::move(page.mangas));
        m_manga = kept;
        rowArrived();
        m_cache.manga = std::move(kept);
        stamp();
    } catch (const std::exception &) { }
}

QCoro::Task<void> HomePageState::loadPosts()
{
    QPointer<HomePageState> self(this);
    try {
        CommunityPostsPage page = co_await m_api.listCommunityPosts(postsLimit, 1);
        if (!self || !self->isMounted())
            co_return;
        m_posts = page.posts;
        rowArrived();
        m_cache.posts = std::move(page.posts);
        stamp();
    } catch (const std::exception &) { }
}

QCoro::Task<void> HomePageState::loadWhoToFollow()
{
    QPointer<HomePageState> self(this);
    QPointer<AuthSession> session(m_session);
    if (!session)
        co_return;
    if (session->isRestoring()) {
        // The stored session is still being read: decide once it is known. A connection, not an
        // awaited signal: a session that goes away while restoring would leave the waiting
        // coroutine suspended for ever. Direct, so the session is alive when it runs.
        connect(
            session.data(), &AuthSession::restoreFinished, this,
            [this] { detached(loadWhoToFollow()); }, Qt::SingleShotConnection);
        co_return;
    }
    if (!session->isAuthenticated())
        co_return;
    try {
        QList<FollowSummary> users = co_await fetchSuggestedUsers(session->apiClient());
        if (!self || !self->isMounted())
            co_return;
        m_whoToFollow = std::move(users);
        notifyListeners();
    } catch (const std::exception &) { }
}

void HomePageState::reloadIfStale()
{
    if (!isMounted())
        return;
    if (m_cache.ageMicroseconds(m_clock()) >= HomeRowsCache::freshForMicroseconds)
        detached(loadRows());
}

} // namespace navro
