#pragma once

#include "app/profile/rank_tier.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace navro::profile {

// The signed-in user's experience summary (/user/xp/summary).
struct XpSummary
{
    qint64 level = 1;
    qint64 xp = 0;
    QString rank = QStringLiteral("Beginner");
    bool isMaxLevel = false;
    // `xp_progress` clamped when above 0; else xp_in_level / xp_for_level clamped when both are
    // at least 1; else `xp_progress` as sent (0 when missing). Views clamp it again.
    double progress = 0.0;
    qint64 xpInLevel = 0;
    qint64 xpForLevel = 0;
    qint64 xpToNextLevel = 0;
    bool historyAvailable = false;
    std::optional<qint64> leaderboardPosition;
    QList<RankTier> rankTiers;
    // Period key ("weekly", "monthly", "all_time") to points.
    QMap<QString, qint64> periods;

    // FormatError when a text member is not a text, `xp_progress` not a number or a tier not an
    // object; whole numbers and flags never fail.
    static XpSummary fromJson(const QJsonObject &json);
};

} // namespace navro::profile
