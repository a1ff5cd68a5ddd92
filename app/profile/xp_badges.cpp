/*
 * Reads the badge list along with two counts taken from the answer as they are.
 */
#include "app/profile/xp_badges.h"

#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

namespace navro::profile {

XpBadges XpBadges::fromJson(const QJsonObject &answer)
{
    const QJsonObject json = XpJsonRules::dataOrSelf(answer);
    XpBadges b;
    for (const QJsonObject &badge : XpJsonRules::objects(json, QStringLiteral("badges")))
        b.badges.append(XpBadge::fromJson(badge));
    // Not derived from the list, so the counts may differ from its length; an unreadable count
    // becomes 0.
    b.earned = jsonToIntOrNull(json.value(QLatin1String("earned"))).value_or(0);
    b.total = jsonToIntOrNull(json.value(QLatin1String("total"))).value_or(0);
    return b;
}

} // namespace navro::profile
