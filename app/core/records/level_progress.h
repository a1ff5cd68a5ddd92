#pragma once

#include <QtGlobal>

namespace navro {

// A user's level figures from experience points: level 1 below 100 points, then level n from
// 100 * 2^(n-2) up to 100 * 2^(n-1) points, up to level 100; bounds are capped at 2^53 - 1.
struct LevelProgress
{
    static constexpr int maxLevel = 100;
    static constexpr qint64 boundCap = (qint64(1) << 53) - 1;

    int level = 1;
    qint64 xp = 0;
    qint64 xpIntoLevel = 0;
    qint64 levelSpan = 100;
    qint64 xpToNextLevel = 100;
    double progress = 0.0;
    bool isMaxLevel = false;

    // A negative number counts as 0. Never fails.
    static LevelProgress fromXp(qint64 xp);
    // The first point of a level (level 1: 0).
    static qint64 levelStart(int level);
};

} // namespace navro
