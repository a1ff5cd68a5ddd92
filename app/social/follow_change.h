#pragma once

#include "app/social/follow_counts.h"

#include <QMetaType>
#include <optional>

namespace navro {

// One recorded follow state, broadcast by FollowController to every view of that person.
struct FollowChange
{
    // The person followed or unfollowed.
    qint64 userId = 0;
    bool following = false;
    // The person's figures: the service's after an answer; before it (an optimistic change or a
    // roll-back) the last figures the controller knows for that person, or none, never made up.
    std::optional<FollowCounts> counts;
    // The signed-in user's figures, when the answer carried them.
    std::optional<FollowCounts> viewerCounts;
};

} // namespace navro

Q_DECLARE_METATYPE(navro::FollowChange)
