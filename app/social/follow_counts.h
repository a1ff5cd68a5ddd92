#pragma once

#include <QJsonValue>

namespace navro {

// The follower and following figures of one person.
struct FollowCounts
{
    qint64 followers = 0;
    qint64 following = 0;

    // An object's "followers" and "following" (numbers or numeric texts; 0 when absent or
    // unreadable); anything that is not an object gives 0 and 0.
    static FollowCounts fromJson(const QJsonValue &value);

    bool operator==(const FollowCounts &) const = default;
};

} // namespace navro
