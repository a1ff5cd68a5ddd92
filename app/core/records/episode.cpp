/*
 * Converts an episode between its JSON object and the Episode record, and turns its still path
 * into a picture address. Reading goes field by field through the shared record helpers, and for
 * some fields tries further keys when the first gives nothing. Writing uses one fixed key per
 * field, so a still read from "poster" goes out as "still_path", which reading accepts as well.
 */
#include "app/core/records/episode.h"

#include "app/core/config/app_env.h"
#include "app/core/records/record_fields.h"

namespace navro {

using namespace records;

Episode Episode::fromJson(const QJsonObject &json)
{
    Episode e;
    e.id = requiredIntegerOrText(json, QStringLiteral("id"));
    e.episodeNumber = requiredIntegerOrText(json, QStringLiteral("episode_number"));
    e.seasonNumber = requiredIntegerOrText(json, QStringLiteral("season_number"));
    // Without a name or title the label comes from the raw JSON value, not from the parsed
    // e.episodeNumber: 7 gives "Episode 7", while a text value is carried over exactly as it was
    // written.
    if (auto name = optText(json, QStringLiteral("name")))
        e.name = *name;
    else if (auto title = optText(json, QStringLiteral("title")))
        e.name = *title;
    else
        e.name = QStringLiteral("Episode ")
            + jsonTextForm(json.value(QStringLiteral("episode_number")));
    e.overview = textOr(json, QStringLiteral("overview"), QString());
    // The order is the precedence: "poster" wins over "image", and "still_path", the key toJson
    // writes, is consulted last.
    e.stillPath = optText(json, QStringLiteral("poster"));
    if (!e.stillPath)
        e.stillPath = optText(json, QStringLiteral("image"));
    if (!e.stillPath)
        e.stillPath = optText(json, QStringLiteral("still_path"));
    e.airDate = optText(json, QStringLiteral("air_date"));
    if (!e.airDate)
        e.airDate = optText(json, QStringLiteral("release_date"));

    // Text that is not a whole number leaves the runtime unset instead of raising. A fraction such
    // as 42.5 matches neither of the first two branches.
    const QJsonValue runtime = json.value(QStringLiteral("runtime"));
    if (isJsonInteger(runtime))
        e.runtime = runtime.toInteger();
    else if (runtime.isString())
        e.runtime = parseWholeNumber(runtime.toString());
    else if (isPresent(runtime))
        wrongKind(QStringLiteral("runtime"), "a whole number", runtime);

    // Unreadable text counts as 0 here, the same value as an absent vote.
    const QJsonValue vote = json.value(QStringLiteral("vote_average"));
    if (vote.isDouble() || vote.isString())
        e.voteAverage = jsonToDouble(vote);
    else if (isPresent(vote))
        wrongKind(QStringLiteral("vote_average"), "a number", vote);

    e.seriesId = requiredIntegerOrText(json, QStringLiteral("series_id"));

    // Unlike runtime this field is not optional, so unreadable text becomes 0.
    const QJsonValue view = json.value(QStringLiteral("view"));
    if (isJsonInteger(view))
        e.view = view.toInteger();
    else if (view.isString())
        e.view = parseWholeNumber(view.toString()).value_or(0);
    else if (isPresent(view))
        wrongKind(QStringLiteral("view"), "a whole number", view);
    return e;
}

QJsonObject Episode::toJson() const
{
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("episode_number"), episodeNumber},
        {QStringLiteral("season_number"), seasonNumber},
        {QStringLiteral("name"), name},
        {QStringLiteral("overview"), overview},
        {QStringLiteral("still_path"), optionalToJson(stillPath)},
        {QStringLiteral("air_date"), optionalToJson(airDate)},
        {QStringLiteral("runtime"), optionalToJson(runtime)},
        {QStringLiteral("vote_average"), voteAverage},
        {QStringLiteral("series_id"), seriesId},
        {QStringLiteral("view"), view},
    };
}

QString episodeStillUrl(const std::optional<QString> &stillPath)
{
    if (!stillPath || stillPath->isEmpty())
        return {};
    if (stillPath->startsWith(QLatin1String("http")))
        return *stillPath;
    QString root;
    // A failure to get the server root must not reach the views asking for a picture; root then
    // stays empty and the bare path is returned.
    try {
        root = AppEnv::serverRootUrl();
    } catch (...) { }
    return root + *stillPath;
}

} // namespace navro
