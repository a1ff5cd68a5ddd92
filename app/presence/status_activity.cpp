/*
 * Turns an activity report into its JSON object, writing type, id and name in all cases and the
 * other values only when they are set.
 */
#include "app/presence/status_activity.h"

namespace navro {

QJsonObject StatusActivity::toJson() const
{
    QJsonObject json {
        {QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    // An unset value leaves its key out instead of writing null.
    if (episodeId)
        json.insert(QStringLiteral("episode_id"), *episodeId);
    if (episodeName)
        json.insert(QStringLiteral("episode_name"), *episodeName);
    if (seasonNumber)
        json.insert(QStringLiteral("season_number"), *seasonNumber);
    if (episodeNumber)
        json.insert(QStringLiteral("episode_number"), *episodeNumber);
    if (chapterNumber)
        json.insert(QStringLiteral("chapter_number"), *chapterNumber);
    if (chapterName)
        json.insert(QStringLiteral("chapter_name"), *chapterName);
    return json;
}

} // namespace navro
