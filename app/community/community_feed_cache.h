#pragma once

#include "app/core/records/community_post.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace navro::community {

// The process-wide cache of feed pages, keyed by feed key (the cache appends "_posts" itself).
// Four maps: the posts loaded so far (in arrival order), the fetch time of the last store or
// append, the last page loaded (default 1) and whether it was full (default true). An entry is
// fresh for less than 15 minutes after its fetch time; a stale entry reads as nothing while its
// page and has-more values stay readable.
//
// It holds one account's view of the feed (the Following feed, the viewer's reactions and
// follows), so the feature clears it whenever the signed-in user changes (clearAll()).
// changed() follows every change that can alter what a feed shows (removal, replacement, clear).
class CommunityFeedCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 freshSeconds = 15 * 60;
    using Clock = std::function<QDateTime()>;

    static CommunityFeedCache &instance();

    void store(const QString &key, const QList<CommunityPost> &posts, bool hasMore);
    std::optional<QList<CommunityPost>> read(const QString &key) const;
    bool isStale(const QString &key) const;
    int page(const QString &key) const;
    bool hasMore(const QString &key) const;
    void clear(const QString &key);
    // Only while the key is held: appends, refreshes the fetch time, sets page and has-more.
    void append(const QString &key, const QList<CommunityPost> &posts, int page, bool hasMore);
    // Removes every post with the id from every list, whatever its key.
    void removePost(qint64 postId);
    // Puts the post in place of every held copy with its id (after an edit), in every list.
    void replacePost(const CommunityPost &post);
    // Rewrites the reaction of every held copy of the post (the viewer's own change).
    void updateReaction(
        qint64 postId, qint64 likes, qint64 dislikes, const std::optional<QString> &reaction);
    // The counts a post page showed last (reactions, the viewer's reaction and the comment
    // count) go into every held copy of the post; postCountsChanged tells the cards.
    void updateCounts(const CommunityPost &post);
    // A follow change of the viewer: every held post of the author takes the flag and, when
    // known, the author's figures; authorFollowChanged tells the cards.
    void updateFollow(qint64 authorId, bool following, std::optional<qint64> followers,
        std::optional<qint64> followingCount);
    // Bumped whenever the key's entry is stored anew or cleared (not by append): a further page
    // asked for under one generation belongs to no later one.
    quint64 generation(const QString &key) const;
    // The posts held for the key whatever their age (the stale feed stays visible until its
    // reload answers), or nothing when the key is not held.
    std::optional<QList<CommunityPost>> readAny(const QString &key) const;
    // Forgets every entry.
    void clearAll();
    // The viewer whose feeds are held (see viewerKey()); a different viewer clears everything.
    void setViewer(const QString &viewer);

    // Tests: the time source (default: the current local time).
    void setClock(Clock clock);

signals:
    void changed();
    void postCountsChanged(const navro::CommunityPost &post);
    void authorFollowChanged(qint64 authorId, bool following, std::optional<qint64> followers,
        std::optional<qint64> followingCount);

private:
    CommunityFeedCache() = default;
    static QString cacheKey(const QString &key) { return key + QStringLiteral("_posts"); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QHash<QString, QList<CommunityPost>> m_posts;
    QHash<QString, QDateTime> m_fetched;
    QHash<QString, int> m_page;
    QHash<QString, bool> m_hasMore;
    QHash<QString, quint64> m_generation;
    quint64 m_nextGeneration = 0;
    Clock m_clock;
    QString m_viewer;
};

} // namespace navro::community
