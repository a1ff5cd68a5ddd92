#pragma once

#include "app/profile/xp_badge.h"

#include <QString>

namespace navro::profile {

// Texts of the experience screen's cards.
struct XpTexts
{
    // The label of an action code ("view_content" → "Watched something"); an unknown code with
    // every "_" as a blank.
    static QString xpActionLabel(const QString &action);
    // Below 1,000 the number; thousands / millions with one decimal below 10 and none from 10 on,
    // then "K" / "M".
    static QString formatPeriodXp(qint64 xp);
    // As formatPeriodXp, except that millions always have one decimal.
    static QString formatBadgeRemaining(qint64 remaining);
    // formatBadgeRemaining(target - current) + " to go" for an unearned badge with points left;
    // else "Earned".
    static QString badgeProgressLabel(const XpBadge &badge);
    // "+n XP" for 0 or more, "-n XP" below.
    static QString signedXp(qint64 xp);
};

} // namespace navro::profile
