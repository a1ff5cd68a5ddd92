/*
 * Reads one JSON object into a ContentItem and writes it back. fromJson calls read, which applies
 * the rules field by field: some fields have a fallback key, some accept several kinds of value,
 * and the image and the like count are derived from fields set before them. A std::exception from
 * these steps is turned by fromJson into a FormatError that carries the input.
 * content_item_list_reader.cpp applies the same rules to raw bytes, so a rule changed here has to
 * change there as well.
 */
#include "app/core/records/content_item.h"

#include "app/core/records/message_error.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/upload_urls.h"

#include <QJsonDocument>

namespace navro {

using namespace records;

namespace {

std::optional<qint64> intOrParsedText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!isPresent(v))
        return std::nullopt;
    if (isJsonInteger(v))
        return v.toInteger();
    if (v.isString())
        return parseWholeNumber(v.toString());
    // wrongKind has to leave by an exception: no return follows it, here or in readVoteAverage.
    wrongKind(key, "a whole number", v);
}

double readVoteAverage(const QJsonObject &json)
{
    QJsonValue v = json.value(QStringLiteral("imdb_rating"));
    // The key moves along with the value, so that an error names the field that was really read.
    QString key = QStringLiteral("imdb_rating");
    if (!isPresent(v)) {
        v = json.value(QStringLiteral("vote_average"));
        key = QStringLiteral("vote_average");
    }
    if (!isPresent(v))
        return 0;
    if (v.isDouble() || v.isString())
        return jsonToDouble(v);
    wrongKind(key, "a number", v);
}

std::optional<QJsonArray> readGenres(const QJsonValue &v)
{
    if (!isPresent(v))
        return std::nullopt;
    if (v.isArray())
        return v.toArray();
    // A text may itself hold a JSON list: the text ["Drama","Crime"] gives two genres, while the
    // text Drama does not decode and becomes a list with that one entry.
    if (v.isString()) {
        const QJsonDocument decoded = QJsonDocument::fromJson(v.toString().toUtf8());
        if (decoded.isArray())
            return decoded.array();
        return QJsonArray {v.toString()};
    }
    return QJsonArray {jsonTextForm(v)};
}

// Lenient on purpose of the rule: 1, "1" and "true" in any letter case count as featured; 2,
// "yes", null and lists give false, and no kind raises an error.
bool readFeatured(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (isJsonInteger(v))
        return v.toInteger() == 1;
    if (v.isString()) {
        const QString text = v.toString();
        return text == QLatin1String("1")
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

// Text that is not a whole number and values of other kinds count as 0 views, whereas runtime
// raises an error for a wrong kind.
qint64 readViews(const QJsonValue &v)
{
    if (isJsonInteger(v))
        return v.toInteger();
    if (v.isString())
        return parseWholeNumber(v.toString()).value_or(0);
    return 0;
}

ContentItem read(const QJsonObject &json)
{
    ContentItem item;
    // A poster that is an empty text still counts as given: image is then not tried, and
    // item.poster stays unset.
    std::optional<QString> pictureValue = optText(json, QStringLiteral("poster"));
    if (!pictureValue)
        pictureValue = optText(json, QStringLiteral("image"));
    const QString picture = pictureValue.value_or(QString());
    const QString coverPicture = textOr(json, QStringLiteral("cover"), QString());

    item.id = requiredIntegerOrText(json, QStringLiteral("id"));
    // Unlike runtime, a value of another kind gives nothing here and does not fail the item.
    item.mangaId = [&]() -> std::optional<qint64> {
        const QJsonValue v = json.value(QStringLiteral("manga_id"));
        if (isJsonInteger(v))
            return v.toInteger();
        if (v.isString())
            return parseWholeNumber(v.toString());
        return std::nullopt;
    }();
    item.title = textOr(json, QStringLiteral("title"), QString());
    item.titleSub = optText(json, QStringLiteral("title_sub"));
    item.self = textOr(json, QStringLiteral("self"), QString());
    // Each address is made once; the picture and the poster (or the cover) share it.
    if (!picture.isEmpty())
        item.poster = resolveUploadUrl(picture);
    if (!coverPicture.isEmpty())
        item.cover = resolveUploadUrl(coverPicture);
    item.image = item.poster ? *item.poster : item.cover ? *item.cover : QString();
    // Without a type, a first_air_date marks the item as a series. The same key also supplies the
    // release date below when release_date gives nothing.
    if (const auto type = optText(json, QStringLiteral("type")))
        item.type = *type;
    else
        item.type = isPresent(json.value(QStringLiteral("first_air_date")))
            ? QStringLiteral("series")
            : QStringLiteral("movie");
    item.releaseDate = optText(json, QStringLiteral("release_date"));
    if (!item.releaseDate)
        item.releaseDate = optText(json, QStringLiteral("first_air_date"));
    item.voteAverage = readVoteAverage(json);
    if (const auto overview = optText(json, QStringLiteral("overview")))
        item.overview = *overview;
    else
        item.overview = textOr(json, QStringLiteral("description"), QString());
    item.runtime = intOrParsedText(json, QStringLiteral("runtime"));
    item.genres = readGenres(json.value(QStringLiteral("genres")));
    item.viewCount = readViews(json.value(QStringLiteral("views")));
    // Needs viewCount to be set already. A like_count in the input is not read.
    item.likeCount = ContentItem::likesForViews(item.viewCount);
    item.featured = readFeatured(json.value(QStringLiteral("featured")));
    item.createdAt = optText(json, QStringLiteral("created_at"));
    if (!item.createdAt)
        item.createdAt = optText(json, QStringLiteral("created"));
    return item;
}

} // namespace

qint64 ContentItem::likesForViews(qint64 views)
{
    // The cast cuts toward zero: 10 views give 1.5 and so 1 like, 6 views give 0.9 and so none.
    return static_cast<qint64>(static_cast<double>(views) * 0.15);
}

ContentItem ContentItem::fromJson(const QJsonObject &json)
{
    try {
        return read(json);
    } catch (const std::exception &e) {
        // The reason stands before the input, which is written in compact form and so stays on one
        // line.
        throw FormatError(QStringLiteral("Failed to parse Content from JSON: ") + errorText(e)
            + QStringLiteral(". JSON: ")
            + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    }
}

QJsonObject ContentItem::toJson() const
{
    // view_count and like_count are for other consumers of the JSON: read takes neither of them,
    // only views.
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("manga_id"), optionalToJson(mangaId)},
        {QStringLiteral("title"), title},
        {QStringLiteral("title_sub"), optionalToJson(titleSub)},
        {QStringLiteral("self"), self},
        {QStringLiteral("image"), image},
        {QStringLiteral("poster"), optionalToJson(poster)},
        {QStringLiteral("cover"), optionalToJson(cover)},
        {QStringLiteral("type"), type},
        {QStringLiteral("release_date"), optionalToJson(releaseDate)},
        {QStringLiteral("vote_average"), voteAverage},
        {QStringLiteral("overview"), overview},
        {QStringLiteral("runtime"), optionalToJson(runtime)},
        {QStringLiteral("genres"), genres ? QJsonValue(*genres) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("view_count"), viewCount},
        {QStringLiteral("like_count"), likeCount},
        {QStringLiteral("featured"), featured},
        {QStringLiteral("created_at"), optionalToJson(createdAt)},
        {QStringLiteral("views"), viewCount},
    };
}

} // namespace navro
