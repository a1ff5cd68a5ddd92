#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// An episode of a series season.
struct Episode
{
    qint64 id = 0;
    qint64 episodeNumber = 0;
    qint64 seasonNumber = 0;
    QString name;
    QString overview;
    std::optional<QString> stillPath;
    std::optional<QString> airDate;
    std::optional<qint64> runtime;
    double voteAverage = 0;
    qint64 seriesId = 0;
    qint64 view = 0;

    // Raises FormatError when a required number is absent or unreadable, or a value has a kind
    // its rule does not accept.
    static Episode fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const Episode &) const = default;
};

// The address of an episode's still: the path unchanged when it starts with "http", otherwise the
// server root + the path; the empty text without a path. Every view of an episode (the series
// page's tiles, the player's next episode) takes its picture from here.
QString episodeStillUrl(const std::optional<QString> &stillPath);

} // namespace navro
