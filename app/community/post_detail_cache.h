#pragma once

#include "app/core/records/community_post.h"

#include <QDateTime>
#include <optional>

namespace navro {
class AuthSession;
}

namespace navro::community {

// The posts the post page fetched, shared by every post page of the process and kept 5 minutes.
// The copies hold the viewer's own reaction and follow state, so the cache is emptied whenever
// the signed-in user changes (sign-out or another user).
class PostDetailCache
{
public:
    static constexpr qint64 freshSeconds = 300;

    // The post when it was stored less than 5 minutes before `now`.
    static std::optional<CommunityPost> read(
        qint64 postId, const QDateTime &now = QDateTime::currentDateTime());
    static void store(
        const CommunityPost &post, const QDateTime &fetchedAt = QDateTime::currentDateTime());
    // Replaces a stored copy (the viewer's own change) without renewing its fetch time; does
    // nothing when the post is not stored.
    static void update(const CommunityPost &post);
    static void evict(qint64 postId);
    static void clear();
    static bool contains(qint64 postId);

    // Empties the cache on every change of the session's user id (signed out counts as none).
    static void clearOnUserChange(AuthSession &session);
};

} // namespace navro::community
