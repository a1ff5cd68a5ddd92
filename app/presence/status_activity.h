#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// What the signed-in user is doing, as the player and the manga reader report it.
struct StatusActivity
{
    // The content item's type ("movie", "series", …) or "manga".
    QString type;
    qint64 id = 0;
    QString name;
    std::optional<qint64> episodeId;
    std::optional<QString> episodeName;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    std::optional<double> chapterNumber;
    std::optional<QString> chapterName;

    // {"type", "id", "name"} followed by each optional key that was given, in this order:
    // episode_id, episode_name, season_number, episode_number, chapter_number, chapter_name.
    QJsonObject toJson() const;
};

} // namespace navro
