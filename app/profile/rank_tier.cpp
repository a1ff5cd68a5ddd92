/*
 * Reads a rank tier from JSON, offering the struct's default as the rank's fallback and using
 * level 1 when min_level yields no integer.
 */
#include "app/profile/rank_tier.h"

#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

namespace navro::profile {

RankTier RankTier::fromJson(const QJsonObject &json)
{
    RankTier tier;
    tier.rank = XpJsonRules::text(json, QStringLiteral("rank"), tier.rank);
    tier.minLevel = jsonToIntOrNull(json.value(QLatin1String("min_level"))).value_or(1);
    return tier;
}

} // namespace navro::profile
