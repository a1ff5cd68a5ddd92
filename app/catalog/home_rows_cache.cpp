#include "app/catalog/home_rows_cache.h"

namespace navro {

HomeRowsCache &HomeRowsCache::shared()
{
    static HomeRowsCache cache;
    return cache;
}

bool HomeRowsCache::allSlotsFilled() const
{
    return featured && movies && series && trending && manga && posts;
}

qint64 HomeRowsCache::ageMicroseconds(const QDateTime &now) const
{
    const qint64 since = time ? time->toMSecsSinceEpoch() : 0;
    return (now.toMSecsSinceEpoch() - since) * 1000;
}

bool HomeRowsCache::isFresh(const QDateTime &now) const
{
    return time && ageMicroseconds(now) < freshForMicroseconds && allSlotsFilled();
}

} // namespace navro
