#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// One season of a series.
struct Season
{
    qint64 id = 0;
    qint64 seasonNumber = 0;
    QString name;
    QString overview;
    std::optional<QString> posterPath;
    std::optional<QString> airDate;
    qint64 episodeCount = 0;
    qint64 seriesId = 0;

    // Strict: `id`, `season_number` and `series_id` must be whole numbers (or decimal texts);
    // a value of a kind its key does not accept raises FormatError.
    static Season fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const Season &) const = default;
};

} // namespace navro
