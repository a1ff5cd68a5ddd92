#pragma once

#include <QJsonObject>

namespace navro::profile {

// A user's activity figures: titles watched, titles liked, collections.
struct ActivityStats
{
    qint64 watched = 0;
    qint64 liked = 0;
    qint64 collections = 0;

    // The three figures of a `data` object (0 for a missing one); FormatError when a present
    // figure is not a whole number.
    static ActivityStats fromJson(const QJsonObject &data);
    bool operator==(const ActivityStats &) const = default;
};

} // namespace navro::profile
