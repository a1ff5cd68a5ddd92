#pragma once

#include "app/core/records/follow_summary.h"
#include "app/social/follow_counts.h"

#include <QJsonObject>
#include <QList>

namespace navro {

// One page of a follower or following list.
struct FollowPage
{
    QList<FollowSummary> users;
    // The listed person's figures.
    FollowCounts counts;
    // The page size the service used (0 when it did not say).
    qint64 limit = 0;

    // Reads the answer's "data" object when there is one, else the answer itself: "users" (rows
    // that are not readable user entries are left out), "counts", "limit".
    static FollowPage fromJson(const QJsonObject &json);
};

} // namespace navro
