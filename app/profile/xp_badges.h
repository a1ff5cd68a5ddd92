#pragma once

#include "app/profile/xp_badge.h"

#include <QJsonObject>
#include <QList>

namespace navro::profile {

// The badges of the signed-in user (/user/xp/badges).
struct XpBadges
{
    QList<XpBadge> badges;
    qint64 earned = 0;
    qint64 total = 0;

    // FormatError when `badges` is not a list of objects or a badge is unreadable.
    static XpBadges fromJson(const QJsonObject &json);
};

} // namespace navro::profile
