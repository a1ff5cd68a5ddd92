#include "app/core/records/level_progress.h"

#include <algorithm>

namespace navro {

qint64 LevelProgress::levelStart(int level)
{
    if (level <= 1)
        return 0;
    // 100 * 2^(level - 2), capped before it can overflow.
    qint64 value = 100;
    for (int i = 2; i < level; ++i) {
        if (value > boundCap / 2)
            return boundCap;
        value *= 2;
    }
    return std::min(value, boundCap);
}

LevelProgress LevelProgress::fromXp(qint64 xp)
{
    LevelProgress p;
    p.xp = std::max<qint64>(0, xp);
    int level = 1;
    while (level < maxLevel && p.xp >= levelStart(level + 1))
        ++level;
    p.level = level;
    const qint64 start = levelStart(level);
    const qint64 end = level < maxLevel ? levelStart(level + 1) : std::min(boundCap, start * 2);
    p.xpIntoLevel = std::max<qint64>(0, p.xp - start);
    p.levelSpan = std::max<qint64>(1, end - start);
    p.xpToNextLevel = level >= maxLevel ? 0 : std::max<qint64>(0, end - p.xp);
    p.progress
        = end <= start ? 1.0 : std::clamp(double(p.xpIntoLevel) / double(p.levelSpan), 0.0, 1.0);
    p.isMaxLevel = level > 99;
    return p;
}

} // namespace navro
