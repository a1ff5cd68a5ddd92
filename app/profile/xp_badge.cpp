/*
 * Reads one badge and works out from its counts the fraction its progress bar shows.
 */
#include "app/profile/xp_badge.h"

#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

#include <algorithm>

namespace navro::profile {

XpBadge XpBadge::fromJson(const QJsonObject &json)
{
    XpBadge b;
    // Called for its check alone, since XpBadge stores no id.
    XpJsonRules::text(json, QStringLiteral("id"), {});
    b.title = XpJsonRules::text(json, QStringLiteral("title"), {});
    b.description = XpJsonRules::text(json, QStringLiteral("description"), {});
    b.earned = XpJsonRules::flag(json, QStringLiteral("earned"));
    b.current = jsonToIntOrNull(json.value(QLatin1String("current"))).value_or(0);
    b.target = jsonToIntOrNull(json.value(QLatin1String("target"))).value_or(0);
    // 3 of 4 gives 0.75 and 7 of 5 is cut to 1.
    b.progress = b.target >= 1 ? std::clamp(double(b.current) / double(b.target), 0.0, 1.0) : 1.0;
    return b;
}

} // namespace navro::profile
