/*
 * Picks plain, thousands or millions form by size; negative counts stay plain.
 */
#include "app/core/common/compact_count.h"

namespace navro {

QString formatCompactCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    if (count < 1'000'000) {
        const QString thousands = QString::number(double(count) / 1000.0, 'f', 1);
        // 999,999 rounds to "1000.0" and falls through to "1.0M".
        if (thousands != QLatin1String("1000.0"))
            return thousands + QLatin1Char('K');
    }
    return QString::number(double(count) / 1'000'000.0, 'f', 1) + QLatin1Char('M');
}

} // namespace navro
