/*
 * Keeps fetched posts in one map for the whole process, keyed by post id, each with the time it
 * was fetched. Reading checks the age, while updating, evicting and asking for presence ignore it.
 * The map has no lock, so its users must stay on one thread.
 */
#include "app/community/post_detail_cache.h"

#include "app/core/auth/auth_session.h"

#include <QHash>
#include <QObject>

namespace navro::community {

namespace {

struct Entry
{
    CommunityPost post;
    QDateTime fetchedAt;
};

QHash<qint64, Entry> &entries()
{
    static QHash<qint64, Entry> map;
    return map;
}

} // namespace

std::optional<CommunityPost> PostDetailCache::read(qint64 postId, const QDateTime &now)
{
    const auto it = entries().constFind(postId);
    // An entry 299 seconds old is returned, one of 300 is not. A fetch time later than now, as
    // after the clock was set back, counts as stale. Stale entries stay in the map until replaced
    // or removed.
    if (it == entries().constEnd() || it->fetchedAt.secsTo(now) >= freshSeconds
        || it->fetchedAt > now)
        return std::nullopt;
    return it->post;
}

void PostDetailCache::store(const CommunityPost &post, const QDateTime &fetchedAt)
{
    entries().insert(post.id, Entry {post, fetchedAt});
}

void PostDetailCache::update(const CommunityPost &post)
{
    const auto it = entries().find(post.id);
    if (it != entries().end())
        it->post = post;
}

void PostDetailCache::evict(qint64 postId)
{
    entries().remove(postId);
}

void PostDetailCache::clear()
{
    entries().clear();
}

bool PostDetailCache::contains(qint64 postId)
{
    return entries().contains(postId);
}

void PostDetailCache::clearOnUserChange(AuthSession &session)
{
    // Shared so that the handler can remember the last id between calls. Signals that leave the id
    // as it was do not empty the cache.
    auto last = std::make_shared<std::optional<qint64>>(session.signedInUserId());
    QObject::connect(&session, &AuthSession::changed, &session, [&session, last] {
        const std::optional<qint64> now = session.signedInUserId();
        if (now == *last)
            return;
        *last = now;
        clear();
    });
}

} // namespace navro::community
