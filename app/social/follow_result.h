#pragma once

#include "app/social/follow_counts.h"

#include <QJsonObject>

namespace navro {

// The answer of a follow or unfollow call.
struct FollowResult
{
    bool isFollowing = false;
    // The followed person's figures.
    FollowCounts counts;
    // The signed-in user's figures, meaningful only when hasViewerCounts.
    FollowCounts viewerCounts;
    bool hasViewerCounts = false;

    // Reads the answer's "data" object when there is one, else the answer itself:
    // "is_following" (exactly true), "counts", "viewer_counts" (present when an object).
    static FollowResult fromJson(const QJsonObject &json);
};

} // namespace navro
