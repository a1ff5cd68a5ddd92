/*
 * Builds a manga record from a decoded JSON object without rejecting values of an unexpected kind.
 * Texts go through optTextForm, which turns numbers, truth values and lists into text, while
 * counts and the rating go through the tolerant number readers, which give 0 for what they cannot
 * read. Both picture fields then pass through normalizeMangaImageUrl, so they end up as full URLs
 * or empty texts.
 */
#include "app/core/records/manga.h"

#include "app/core/records/record_fields.h"
#include "app/core/records/upload_urls.h"

#include <QJsonArray>

namespace navro {

using namespace records;

namespace {

// The text form of a present, non-null value.
std::optional<QString> optTextForm(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    return jsonTextForm(v);
}

} // namespace

Manga Manga::fromJson(const QJsonObject &json)
{
    Manga m;
    m.id = jsonToInt(json.value(QStringLiteral("id")));
    // Absent or null leaves the field empty, but a present value that is no number becomes 0: "12"
    // gives 12, "abc" gives 0.
    const QJsonValue postId = json.value(QStringLiteral("post_id"));
    if (isPresent(postId))
        m.postId = jsonToInt(postId);
    m.title = optTextForm(json, QStringLiteral("title")).value_or(QString());
    m.subtitle = optTextForm(json, QStringLiteral("title_sub"));
    m.image
        = normalizeMangaImageUrl(optTextForm(json, QStringLiteral("image")).value_or(QString()));
    m.cover
        = normalizeMangaImageUrl(optTextForm(json, QStringLiteral("cover")).value_or(QString()));
    m.overview = optTextForm(json, QStringLiteral("overview")).value_or(QString());
    m.type = optTextForm(json, QStringLiteral("type")).value_or(QStringLiteral("manga"));
    m.status = optTextForm(json, QStringLiteral("status"));
    m.author = optTextForm(json, QStringLiteral("author"));
    m.artist = optTextForm(json, QStringLiteral("artist"));
    m.releaseDate = optTextForm(json, QStringLiteral("release_date"));
    m.rating = jsonToDouble(json.value(QStringLiteral("rating")));
    m.views = jsonToInt(json.value(QStringLiteral("view")));
    m.contentRating = optTextForm(json, QStringLiteral("content_rating"));
    const QJsonValue tags = json.value(QStringLiteral("tags"));
    if (tags.isArray()) {
        for (const QJsonValue &tag : tags.toArray())
            m.tags.append(jsonTextForm(tag));
    } else if (tags.isString() && !tags.toString().isEmpty()) {
        // Empty parts are kept: "action, drama," gives "action", "drama" and an empty tag.
        for (const QString &part : tags.toString().split(QLatin1Char(',')))
            m.tags.append(part.trimmed());
    }
    return m;
}

} // namespace navro
