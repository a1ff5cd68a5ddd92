#pragma once

#include <QtGlobal>

namespace navro {

// The level of an experience total: 1 below 100 points, 2 below 200, 3 below 400, 4 below 800,
// else 2 + floor(log2(points / 100)), at most 100. A negative total counts as 0.
int levelForXp(qint64 xp);

// A user's level figures from experience points: level n (from levelForXp) runs from
// 100 * 2^(n-2) up to 100 * 2^(n-1) points; both bounds are capped at 2^53 - 1.
struct LevelProgress
{
    static constexpr int maxLevel = 100;
    static constexpr qint64 boundCap = (qint64(1) << 53) - 1;

    int level = 1;
    qint64 xp = 0;
    qint64 xpIntoLevel = 0;
    qint64 levelSpan = 100;
    // Never negative: 0 at the top level and where the capped bounds leave no span.
    qint64 xpToNextLevel = 100;
    // 0..1; 1 when the level has no span.
    double progress = 0.0;
    bool isMaxLevel = false;

    // A negative number counts as 0. Never fails.
    static LevelProgress fromXp(qint64 xp);
    // The first point of a level (level 1: 0), by doubling 100 and capped at 2^53 - 1.
    static qint64 levelStart(int level);
};

} // namespace navro
