#pragma once

#include "app/core/records/community_post.h"
#include "app/core/records/content_item.h"
#include "app/core/records/manga.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace navro {

// The process-wide cache of the home page's six lists: one slot per list and the time of the last
// successful list load. A slot is written only by a successful load of its list, and every such
// write also moves the time. Never cleared while the application runs.
class HomeRowsCache
{
public:
    // 600 s, in microseconds.
    static constexpr qint64 freshForMicroseconds = 600'000'000;

    static HomeRowsCache &shared();

    std::optional<QList<ContentItem>> featured;
    std::optional<QList<ContentItem>> movies;
    std::optional<QList<ContentItem>> series;
    std::optional<QList<ContentItem>> trending;
    std::optional<QList<Manga>> manga;
    std::optional<QList<CommunityPost>> posts;
    std::optional<QDateTime> time;

    bool allSlotsFilled() const;
    // Microseconds since the last successful load; measured from the epoch when there was none.
    qint64 ageMicroseconds(const QDateTime &now) const;
    // A time exists, it is less than 600 s old and all six slots are filled.
    bool isFresh(const QDateTime &now) const;

    // Tests: back to the empty cache of a new process.
    void clearForTests() { *this = HomeRowsCache(); }
};

} // namespace navro
