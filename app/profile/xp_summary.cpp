/*
 * Reads the experience summary out of the service's answer. Most members fall back to a default
 * when missing, and the level progress is worked out from up to three members. Those steps depend
 * on the level numbers having been read first.
 */
#include "app/profile/xp_summary.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

#include <QJsonArray>
#include <algorithm>

namespace navro::profile {

namespace {

qint64 whole(const QJsonObject &json, const char *key, qint64 fallback)
{
    return jsonToIntOrNull(json.value(QLatin1String(key))).value_or(fallback);
}

} // namespace

XpSummary XpSummary::fromJson(const QJsonObject &answer)
{
    const QJsonObject json = XpJsonRules::dataOrSelf(answer);
    XpSummary s;
    s.level = whole(json, "level", 1);
    s.xp = whole(json, "xp", 0);
    // Passing the member's own initial value keeps the default rank defined in one place, the
    // header.
    s.rank = XpJsonRules::text(json, QStringLiteral("rank"), s.rank);
    s.isMaxLevel = XpJsonRules::flag(json, QStringLiteral("is_max_level"));
    s.xpInLevel = whole(json, "xp_in_level", 0);
    s.xpForLevel = whole(json, "xp_for_level", 0);
    s.xpToNextLevel = whole(json, "xp_to_next_level", 0);
    s.historyAvailable = XpJsonRules::flag(json, QStringLiteral("history_available"));
    // Stays without a value when missing, so no position can be told from a position of 0.
    s.leaderboardPosition = jsonToIntOrNull(json.value(QLatin1String("leaderboard_position")));

    const QJsonValue progressValue = json.value(QLatin1String("xp_progress"));
    if (!progressValue.isUndefined() && !progressValue.isNull() && !progressValue.isDouble())
        throw FormatError(
            QStringLiteral("xp_progress is not a number but ") + jsonKindName(progressValue));
    // A sent 1.4 becomes 1.0. With 0 sent, 30 points in a level of 120 give 0.25. The test for at
    // least 1 also rules out a division by zero.
    const double sent = progressValue.toDouble(0.0);
    if (sent > 0)
        s.progress = std::clamp(sent, 0.0, 1.0);
    else if (s.xpInLevel >= 1 && s.xpForLevel >= 1)
        s.progress = std::clamp(double(s.xpInLevel) / double(s.xpForLevel), 0.0, 1.0);
    else
        s.progress = sent;

    const QJsonValue tiers = json.value(QLatin1String("rank_tiers"));
    // Anything but a list is ignored here, whereas a list with an entry that is not an object
    // throws.
    if (tiers.isArray()) {
        for (const QJsonObject &tier : XpJsonRules::objects(json, QStringLiteral("rank_tiers")))
            s.rankTiers.append(RankTier::fromJson(tier));
    }
    const QJsonValue periods = json.value(QLatin1String("periods"));
    if (periods.isObject()) {
        const QJsonObject map = periods.toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            s.periods.insert(it.key(), jsonToIntOrNull(it.value()).value_or(0));
    }
    return s;
}

} // namespace navro::profile
