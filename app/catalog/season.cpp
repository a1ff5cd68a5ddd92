/*
 * Reads a season from the service's JSON and writes it back under the same keys. Reading goes
 * through two helpers, one for numbers that must be there and one for texts that may be missing; a
 * value they refuse raises FormatError, so no half-read season is returned.
 */
#include "app/catalog/season.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

namespace navro {

namespace {

bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Accepts 3 as well as a text that parses as a whole number. A missing key, null, a fraction or a
// text that does not parse all end at the throw, which names the key.
qint64 requiredNumber(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isString()) {
        if (const auto number = parseWholeNumber(value.toString()))
            return *number;
    } else if (isJsonInteger(value)) {
        return value.toInteger();
    }
    throw FormatError(key + QStringLiteral(" is not a whole number: ") + jsonTextForm(value));
}

// A missing key and null both give nullopt, while an empty text counts as present and is returned
// as it is.
std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        throw FormatError(key + QStringLiteral(" is not a text but ") + jsonKindName(value));
    return value.toString();
}

} // namespace

Season Season::fromJson(const QJsonObject &json)
{
    Season season;
    season.id = requiredNumber(json, QStringLiteral("id"));
    season.seasonNumber = requiredNumber(json, QStringLiteral("season_number"));
    season.name = optionalText(json, QStringLiteral("name"))
                      .value_or(QStringLiteral("Season ")
                          + jsonTextForm(json.value(QLatin1String("season_number"))));
    season.overview = optionalText(json, QStringLiteral("overview")).value_or(QString());
    season.posterPath = optionalText(json, QStringLiteral("poster_path"));
    season.airDate = optionalText(json, QStringLiteral("air_date"));
    const QJsonValue count = json.value(QLatin1String("episode_count"));
    // Looser than the ids: a missing count, or one that is neither a text nor a whole number,
    // leaves 0; a text that does not parse still raises.
    if (count.isString()) {
        const auto number = parseWholeNumber(count.toString());
        if (!number)
            throw FormatError(
                QStringLiteral("episode_count is not a whole number: ") + count.toString());
        season.episodeCount = *number;
    } else if (isJsonInteger(count)) {
        season.episodeCount = count.toInteger();
    }
    season.seriesId = requiredNumber(json, QStringLiteral("series_id"));
    return season;
}

QJsonObject Season::toJson() const
{
    // Absent texts are written as null rather than left out, and fromJson reads null back as
    // nullopt.
    const auto orNull = [](const std::optional<QString> &text) {
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    };
    return {{QStringLiteral("id"), id}, {QStringLiteral("season_number"), seasonNumber},
        {QStringLiteral("name"), name}, {QStringLiteral("overview"), overview},
        {QStringLiteral("poster_path"), orNull(posterPath)},
        {QStringLiteral("air_date"), orNull(airDate)},
        {QStringLiteral("episode_count"), episodeCount}, {QStringLiteral("series_id"), seriesId}};
}

} // namespace navro
