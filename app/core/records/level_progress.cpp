#include "app/core/records/level_progress.h"

#include <algorithm>
#include <bit>

namespace navro {

int levelForXp(qint64 xp)
{
    if (xp < 100)
        return 1;
    if (xp < 200)
        return 2;
    if (xp < 400)
        return 3;
    if (xp < 800)
        return 4;
    // floor(log2(q)) by the position of the highest set bit: exact for every 64-bit total.
    const auto q = static_cast<quint64>(xp / 100);
    const int halvings = 63 - std::countl_zero(q);
    return std::clamp(halvings + 2, 5, LevelProgress::maxLevel);
}

qint64 LevelProgress::levelStart(int level)
{
    if (level <= 1)
        return 0;
    // 100 * 2^(level - 2) by doubling; a doubling from above 2^52 - 1 gives the cap instead.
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
    p.level = levelForXp(p.xp);
    p.isMaxLevel = p.level >= maxLevel;
    const qint64 start = levelStart(p.level);
    const qint64 end = p.isMaxLevel ? start : levelStart(p.level + 1);
    const qint64 span = end - start;
    p.xpIntoLevel = std::max<qint64>(0, p.xp - start);
    p.levelSpan = span > 0 ? span : 1;
    p.progress = span >= 1 ? std::clamp(double(p.xp - start) / double(span), 0.0, 1.0) : 1.0;
    p.xpToNextLevel = p.isMaxLevel ? 0 : std::max<qint64>(0, end - p.xp);
    return p;
}

} // namespace navro
