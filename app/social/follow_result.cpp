/*
 * Turns the JSON answer to a follow or unfollow call into a FollowResult, reading each field on
 * its own.
 */
#include "app/social/follow_result.h"

namespace navro {

FollowResult FollowResult::fromJson(const QJsonObject &json)
{
    const QJsonValue data = json.value(QLatin1String("data"));
    const QJsonObject source = data.isObject() ? data.toObject() : json;
    FollowResult result;
    const QJsonValue flag = source.value(QLatin1String("is_following"));
    // The string "true" or the number 1 counts as not following.
    result.isFollowing = flag.isBool() && flag.toBool();
    result.counts = FollowCounts::fromJson(source.value(QLatin1String("counts")));
    const QJsonValue viewer = source.value(QLatin1String("viewer_counts"));
    result.hasViewerCounts = viewer.isObject();
    result.viewerCounts = FollowCounts::fromJson(viewer);
    return result;
}

} // namespace navro
