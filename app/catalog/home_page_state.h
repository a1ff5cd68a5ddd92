#pragma once

#include "app/catalog/home_rows_cache.h"
#include "app/core/records/follow_summary.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <functional>

namespace navro {

class AuthSession;
class ContentApi;

// The home page's data: the six lists it reads from the service and who to follow, the order in
// which they are requested, the shared HomeRowsCache, and the loading and error flags. Lives as
// long as the home page; after dispose() (or destruction) late answers are dropped, neither
// shown nor cached. Widget-free; HomeScreen shows it.
class HomePageState : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int listLimit = 24;
    static constexpr int postsLimit = 6;
    static constexpr int mangaKept = 12;

    // session may be null (no who-to-follow row). The clock defaults to the system's UTC time; the
    // cache to HomeRowsCache::shared().
    HomePageState(ContentApi &api, AuthSession *session, QObject *parent = nullptr,
        Clock clock = {}, HomeRowsCache *cache = nullptr);

    bool isLoading() const { return m_loading; }
    // The error view: set when a featured load fails while the page has nothing to show; cleared
    // when a featured load succeeds or a row arrives with content.
    bool hasError() const { return m_error; }
    // The last featured load failed: the spotlight offers to try again instead of waiting.
    bool featuredFailed() const { return m_featuredFailed; }
    const QList<ContentItem> &featured() const { return m_featured; }
    const QList<ContentItem> &trending() const { return m_trending; }
    const QList<ContentItem> &movies() const { return m_movies; }
    const QList<ContentItem> &series() const { return m_series; }
    const QList<Manga> &manga() const { return m_manga; }
    const QList<CommunityPost> &posts() const { return m_posts; }
    const QList<FollowSummary> &whoToFollow() const { return m_whoToFollow; }
    // True when all six lists are empty.
    bool hasNothingToShow() const;

    // Page start: loadRows (not forced) and loadWhoToFollow, without waiting.
    void start();
    // Unless forced and when the cache is fresh, shows the cache and sends nothing. Otherwise
    // requests featured alone, then starts trending, movies, series, manga and posts in that order.
    // Completes when the featured step is done.
    QCoro::Task<void> loadRows(bool force = false);
    // Copies a fresh cache into the page (one change); false when the cache is not fresh.
    bool applyCachedRows();
    // Signed-in users only: the suggested users; failures leave the list as it was. While the
    // stored session is still being read, loads again once it has been (the task ends at once).
    QCoro::Task<void> loadWhoToFollow();
    // After returning from a post: reloads (not forced) when the last load is 600 s old or more.
    void reloadIfStale();

    // The genre chips of the home page: "All" (no filter), then six genres.
    static const QStringList homeGenreFilters;
    // The items whose genres contain an entry whose name, lower-cased, contains the selected
    // chip's label lower-cased; all items for index 0. Items without genres are dropped.
    static QList<ContentItem> filterByGenre(const QList<ContentItem> &items, int selected);

    // The manga row: sorted by view count, highest first, ties in the answer's order; first 12.
    static QList<Manga> popularManga(QList<Manga> manga);

signals:
    // A featured failure left the page with nothing to show: the screen shows the error toast.
    void loadErrorShown();

private:
    bool isMounted() const { return !isDisposed(); }
    void stamp();
    // A row's list was replaced: clears the error view once something can be shown, then
    // notifies.
    void rowArrived();
    QCoro::Task<void> loadTrending();
    QCoro::Task<void> loadMovies();
    QCoro::Task<void> loadSeries();
    QCoro::Task<void> loadManga();
    QCoro::Task<void> loadPosts();

    ContentApi &m_api;
    AuthSession *m_session;
    Clock m_clock;
    HomeRowsCache &m_cache;

    bool m_loading = true;
    bool m_error = false;
    bool m_featuredFailed = false;
    QList<ContentItem> m_featured;
    QList<ContentItem> m_movies;
    QList<ContentItem> m_series;
    QList<ContentItem> m_trending;
    QList<Manga> m_manga;
    QList<CommunityPost> m_posts;
    QList<FollowSummary> m_whoToFollow;
};

} // namespace navro
