#pragma once

#include "app/catalog/catalog_list_page.h"
#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace navro {
class AuthSession;
}

namespace navro::community {

// The flow of the community feed screen, without widgets: tabs, sort, committed search, paging
// and the loading, error and loaded flags. The posts it shows are those CommunityFeedCache holds
// for the current feed key. Answers for a key that is no longer current, and answers to a request
// that a later one for the same key superseded, are dropped and end the loading state their
// request set.
//
// Account rules: the cache is cleared whenever the signed-in user changes, and the Following
// feed is never requested while signed out (the sign-in panel covers that tab). Follow changes
// recorded by FollowController reach every held post of that author. A further page is kept only
// for the cache entry it continues (not one cleared or stored anew meanwhile).
class CommunityFeedController : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 20;
    static constexpr int searchDelayMs = 300;
    enum Tab { forYou = 0, following = 1, leaderboard = 2 };
    // What the body shows, in the order the screen decides it.
    enum class Body { skeleton, leaderboard, signInPanel, error, empty, grid };
    struct EmptyView
    {
        QString title;
        QString text;
        QString button;
        bool clearsSearch = false; // else the button creates a post
    };
    // One page of posts: limit, page, sort, query, feed, token.
    using Lister = std::function<QCoro::Task<CommunityPostsPage>(
        int, int, QString, QString, QString, QString)>;

    CommunityFeedController(Lister lister, AuthSession *session, QObject *parent = nullptr);

    int tabIndex() const { return m_tabIndex; }
    bool isFollowingTab() const { return m_tabIndex == following; }
    bool isLeaderboardTab() const { return m_tabIndex == leaderboard; }
    QString sort() const { return m_sort; }
    QString query() const { return m_query; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasError() const { return m_hasError; }
    QString errorText() const { return m_errorText; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool isSignedIn() const;
    // A first-page request for the current feed key is running.
    bool isLoadingCurrentKey() const;

    // sort + "_q_" + query (when not empty) + "_following" (on the Following tab).
    QString feedKey() const;
    // The posts held for the current key; a stale entry stays visible until its reload answers.
    QList<CommunityPost> posts() const;
    // The loading skeleton: nothing to show yet for the current key and its first page still to
    // come (before the first answer, and after another sort, search or tab with nothing held).
    bool showsSkeleton() const;
    Body body() const;
    EmptyView emptyView() const;

    // The screen was created: takes a fresh cache entry, else loads (the caller runs start()
    // after the first frame).
    void start();
    // The screen is shown again: a stale entry of the current key reloads.
    void shown();
    // Shows the current key's first page, from the cache or from the service.
    QCoro::Task<void> load();
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // True when the scroll position is within 400 px of the end and a further page may load.
    bool shouldLoadMore(int position, int maximum) const;
    void selectTab(int index);
    void selectSort(const QString &sort);
    // Every edit of the search field; commits after searchDelayMs without edits.
    void onSearchChanged(const QString &text);
    // An edit waits for its commit.
    bool isSearchPending() const { return m_searchTimer.isActive(); }
    void commitSearch(const QString &text);
    void clearSearch();
    // The post view reported "deleted", or a card deleted its post.
    void removePost(qint64 postId);

signals:
    void changed();
    void loadMoreFailed();
    // The search field must be emptied (clearSearch).
    void searchCleared();

private:
    QString tokenText() const;
    void followSession();
    void startLoad();

    Lister m_lister;
    QPointer<AuthSession> m_session;
    QString m_viewerKey;
    int m_tabIndex = forYou;
    QString m_sort = QStringLiteral("newest");
    QString m_query;
    int m_page = 1;
    bool m_hasMore = true;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasError = false;
    QString m_errorText;
    bool m_hasLoaded = false;
    QTimer m_searchTimer;
    QString m_pendingSearch;
    // First-page requests in flight per feed key: a dropped answer ends the loading state unless
    // a request for the current key is still running.
    QHash<QString, int> m_inFlight;
    // The latest first-page request per feed key; only its answer is shown and stored.
    QHash<QString, quint64> m_latestLoad;
    quint64 m_loadSerial = 0;
};

// "<status>:<user id>" of the session; the caches are per viewer.
QString viewerKey(const AuthSession *session);

} // namespace navro::community
