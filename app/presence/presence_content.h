#pragma once

#include <QString>
#include <optional>

namespace navro::presence {

// What the player (or the manga reader) shows, as rich presence needs it.
struct PresenceContent
{
    QString title;
    // The content item's type text, such as "movie", "series" or "manga".
    QString type;
    // The episode (or chapter) title.
    std::optional<QString> subtitle;
    std::optional<int> season;
    std::optional<int> episode;
    // The poster's address.
    std::optional<QString> image;
    qint64 contentId = 0;
    std::optional<qint64> episodeId;
};

} // namespace navro::presence
