#pragma once

#include "app/core/records/follow_summary.h"
#include "app/social/follow_change.h"
#include "app/social/follow_counts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

namespace navro {

class AuthSession;

// The data of a follower or following list, without widgets: paged rows, the listed person's
// figures, and the viewer's own unfollow from the viewer's own following list. Another person's
// list and figures change only by what the service says.
class FollowListState : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultPageSize = 30;

    FollowListState(qint64 userId, QString title, bool showFollowers, AuthSession *session,
        QObject *parent = nullptr);

    qint64 userId() const { return m_userId; }
    QString title() const { return m_title; }
    bool showsFollowers() const { return m_showFollowers; }
    const QList<FollowSummary> &items() const { return m_items; }
    FollowCounts counts() const { return m_counts; }
    // The listed total: followers on a followers list, following on a following list.
    qint64 total() const { return m_showFollowers ? m_counts.followers : m_counts.following; }
    int pageSize() const { return m_pageSize; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    std::optional<QString> error() const { return m_error; }

    // The signed-in user's id, or none.
    std::optional<qint64> viewerId() const;
    // The viewer's own following list: its rows offer "Unfollow" and leave when unfollowed.
    bool isViewersOwnFollowingList() const;

    // Page 1, replacing the rows. A failure sets "Could not load <title>." and keeps the rows.
    QCoro::Task<void> load();
    // The next page of what the service has served (rows removed here move it back); rows
    // already held are not added again. Failures are silent.
    QCoro::Task<void> loadMore();
    // The viewer's own following list only: unfollows through FollowController (every view
    // learns of it); on success the row leaves and the following figure follows the answer.
    // Returns the toast text: "Unfollowed <user>" or "Could not unfollow".
    QCoro::Task<QString> unfollow(FollowSummary row);

signals:
    void changed();

private:
    void onFollowChanged(const navro::FollowChange &change);
    void removeRows(qint64 id);
    void updateHasMore(qsizetype pageRows);

    qint64 m_userId;
    QString m_title;
    bool m_showFollowers;
    QPointer<AuthSession> m_session;
    QList<FollowSummary> m_items;
    FollowCounts m_counts;
    int m_pageSize = defaultPageSize;
    int m_covered = 0;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    std::optional<QString> m_error;
};

} // namespace navro
