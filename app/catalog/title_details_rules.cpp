/*
 * Turns title, credit and episode records into the texts, rows and links of a details page. The
 * functions work from their arguments, apart from the poster base, which is shared static state,
 * and the share site, which is derived from the application's configured base URL. Loose JSON is
 * read through a few helpers that treat an absent member and a null one alike, and the row
 * builders for movies and series share the rows taken from the extra record.
 */
#include "app/catalog/title_details_rules.h"

#include "app/catalog/json_member_order.h"
#include "app/core/common/compact_count.h"
#include "app/core/config/app_env.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <QUrl>

namespace navro {

namespace {

// Returns a reference to the one stored base, so setPosterImageBase() writes the same string that
// posterImageBase() reads.
QString &posterBaseHolder()
{
    // The public poster-image service; tests and the demo point it at the stand-in.
    static QString base = QStringLiteral("https://image.tmdb.org");
    return base;
}

// The first key with a value wins even if its text is empty: an empty "name" hides a filled
// "original_name".
QString firstText(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        return TitleDetailsRules::valueText(value);
    }
    return {};
}

// Absent and null both count as no value, but an empty string, 0 and false count as one.
bool hasValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

// The text form of a member, lower-cased; empty without a value.
QString lowerText(const QJsonObject &object, const char *key)
{
    return hasValue(object, key) ? jsonTextForm(object.value(QLatin1String(key))).toLower()
                                 : QString();
}

} // namespace

QString TitleDetailsRules::releaseYear(const std::optional<QString> &releaseDate)
{
    if (!releaseDate)
        return {};
    if (const auto date = parseIsoDateTime(*releaseDate))
        return QString::number(date->date().year());
    const qsizetype dash = releaseDate->indexOf(u'-');
    return dash < 0 ? *releaseDate : releaseDate->left(dash);
}

// Stricter than releaseYear(): text that does not parse is replaced instead of being shown in
// part.
QString TitleDetailsRules::releaseDateRowValue(const QString &releaseDate)
{
    if (const auto date = parseIsoDateTime(releaseDate))
        return QString::number(date->date().year());
    return QStringLiteral("Unknown");
}

QString TitleDetailsRules::subtitle(const QString &kind, const std::optional<QString> &releaseDate)
{
    const QString year = releaseYear(releaseDate);
    return year.isEmpty() ? kind : kind + QStringLiteral(" • ") + year;
}

QString TitleDetailsRules::shareText(
    const QString &title, const QString &overview, const QString &link)
{
    return title + QStringLiteral("\n\n") + overview + QStringLiteral("\n\nWatch now: ") + link;
}

QString TitleDetailsRules::formatCompactCount(const QJsonValue &value)
{
    qint64 count = 0;
    // Integers are tested first because isDouble() holds for every JSON number, and toInteger()
    // keeps large values exact. A fraction is truncated (12.9 becomes 12); unreadable text, null
    // and other kinds count as 0.
    if (isJsonInteger(value))
        count = value.toInteger();
    else if (value.isString())
        count = parseWholeNumber(value.toString()).value_or(0);
    else if (value.isDouble())
        count = qint64(value.toDouble());
    // The application's one compact count: 999,999 reads "1.0M" here as everywhere else.
    return navro::formatCompactCount(count);
}

// Gives one name per entry, in order. An object without "name" falls back to its whole JSON text,
// while a null "name" gives an empty string.
QStringList TitleDetailsRules::genreNames(const ContentItem &item)
{
    QStringList names;
    if (!item.genres)
        return names;
    for (const QJsonValue &entry : *item.genres) {
        if (entry.isObject()) {
            const QJsonObject genre = entry.toObject();
            names.append(genre.contains(QLatin1String("name"))
                    ? valueText(genre.value(QLatin1String("name")))
                    : jsonTextForm(entry));
        } else {
            names.append(jsonTextForm(entry));
        }
    }
    return names;
}

// "Unknown" stands in just when neither name has a value; a name that is present but empty stays
// empty.
QString TitleDetailsRules::creditName(const QJsonObject &credit)
{
    const QString name = firstText(credit, {"name", "original_name"});
    return name.isEmpty() && !hasValue(credit, "name") && !hasValue(credit, "original_name")
        ? QStringLiteral("Unknown")
        : name;
}

QString TitleDetailsRules::creditPicture(const QJsonObject &credit)
{
    return firstText(credit, {"profile_path", "profileImage", "image", "avatar"});
}

QString TitleDetailsRules::creditRole(const QJsonObject &credit)
{
    for (const char *key : {"character", "role", "job"})
        if (hasValue(credit, key))
            return valueText(credit.value(QLatin1String(key)));
    return QStringLiteral("Actor");
}

// The department test also admits credits that crewGroup() leaves in Other, such as the job
// "Assistant Director" in the department "Directing".
bool TitleDetailsRules::isCrew(const QJsonObject &credit)
{
    return crewGroup(credit) != CrewGroup::Other
        || lowerText(credit, "department") == QLatin1String("directing");
}

// Jobs must match as a whole, ignoring case, so "Executive Producer" is not a Producer.
// lowerText() is empty both for a missing job and for an empty one; hasValue() tells them apart,
// and an empty job text stays in Other.
TitleDetailsRules::CrewGroup TitleDetailsRules::crewGroup(const QJsonObject &credit)
{
    const QString job = lowerText(credit, "job");
    if (job == QLatin1String("producer"))
        return CrewGroup::Producer;
    if (job == QLatin1String("director"))
        return CrewGroup::Director;
    // Without a job of its own, a credit of the directing department is its director.
    if (job.isEmpty() && !hasValue(credit, "job")
        && lowerText(credit, "department") == QLatin1String("directing"))
        return CrewGroup::Director;
    return CrewGroup::Other;
}

// Whatever is not a Producer reads "Director", including the credits isCrew() accepts by
// department alone, so call this for crew credits.
QString TitleDetailsRules::crewLabel(const QJsonObject &credit)
{
    return crewGroup(credit) == CrewGroup::Producer ? QStringLiteral("Producer")
                                                    : QStringLiteral("Director");
}

// A full URL passes through unchanged. Otherwise the picture is joined without a separator, so it
// has to bring its own leading slash: "/a.jpg" ends as "/t/p/w200/a.jpg" after the base.
QString TitleDetailsRules::creditPictureUrl(const QString &picture)
{
    if (picture.isEmpty() || picture == QLatin1String("null"))
        return {};
    if (picture.startsWith(QLatin1String("http")))
        return picture;
    return posterImageBase() + QStringLiteral("/t/p/w200") + picture;
}

QString TitleDetailsRules::posterImageBase()
{
    return posterBaseHolder();
}

void TitleDetailsRules::setPosterImageBase(const QString &base)
{
    QString trimmed = base;
    // The paths added later begin with a slash, so a trailing one here would be doubled.
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    posterBaseHolder() = trimmed;
}

// Keeps just the host of the configured URL, dropping its port and path, strips a leading "api."
// and always uses https. If reading the configuration throws or there is no host, the result is
// empty.
QString TitleDetailsRules::shareSiteBase()
{
    QString domain;
    try {
        domain = QUrl(AppEnv::baseUrl()).host().toLower();
    } catch (...) {
        return {};
    }
    if (domain.startsWith(QLatin1String("api.")))
        domain = domain.mid(4);
    return domain.isEmpty() ? QString() : QStringLiteral("https://") + domain;
}

QString TitleDetailsRules::contentPageUrl(qint64 id)
{
    // With an empty site base this is a bare path, such as "/anime/7".
    return shareSiteBase() + QStringLiteral("/anime/") + QString::number(id);
}

int TitleDetailsRules::commentCount(const QJsonObject &answer)
{
    // A missing "pagination" reads as an empty object, so the total is undefined and the length of
    // the "comments" array is used. A total of 0 is still taken as given.
    const QJsonValue total
        = answer.value(QLatin1String("pagination")).toObject().value(QLatin1String("total"));
    if (isJsonInteger(total))
        return int(total.toInteger());
    return int(answer.value(QLatin1String("comments")).toArray().size());
}

QString TitleDetailsRules::valueText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    return jsonTextForm(value);
}

QString TitleDetailsRules::additionalLabel(const QString &key)
{
    // The copy is needed because replace() edits in place. "air_date" becomes "Air Date"; a
    // doubled underscore leaves an empty piece, and so two spaces.
    QStringList pieces = QString(key).replace(u'_', u' ').split(u' ');
    for (QString &piece : pieces)
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    return pieces.join(u' ');
}

QList<TitleDetailRow> TitleDetailsRules::additionalRows(
    const QJsonObject &extra, const QStringList &order)
{
    QList<TitleDetailRow> rows;
    // QJsonObject hands out its keys sorted, so the wanted sequence has to come in through
    // `order`.
    for (const QString &key : JsonMemberOrder::arranged(extra.keys(), order)) {
        const QString text = valueText(extra.value(key));
        if (text.isEmpty())
            continue;
        rows.append({additionalLabel(key), text});
    }
    return rows;
}

// No record, no "data" member and a "data" that is not an object all give nullopt.
std::optional<QJsonObject> TitleDetailsRules::extraData(const std::optional<QJsonObject> &record)
{
    if (!record)
        return std::nullopt;
    const QJsonValue data = record->value(QLatin1String("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

namespace {

// Adds nothing without a record. The rating row needs non-empty text, while the views row needs
// just a value, so unreadable views are shown as a count of 0.
void appendRecordRows(QList<TitleDetailRow> &rows, const std::optional<QJsonObject> &record)
{
    if (!record)
        return;
    const QString rating
        = TitleDetailsRules::valueText(record->value(QLatin1String("imdb_rating")));
    if (!rating.isEmpty())
        rows.append({QStringLiteral("IMDb Rating"), rating + QStringLiteral("/10")});
    if (hasValue(*record, "views"))
        rows.append({QStringLiteral("Views"),
            TitleDetailsRules::formatCompactCount(record->value(QLatin1String("views")))});
}

} // namespace

QList<TitleDetailRow> TitleDetailsRules::movieRows(
    const ContentItem &movie, const std::optional<QJsonObject> &record)
{
    QList<TitleDetailRow> rows;
    if (movie.releaseDate)
        rows.append({QStringLiteral("Release Date"), releaseDateRowValue(*movie.releaseDate)});
    if (movie.runtime)
        rows.append({QStringLiteral("Runtime"),
            QString::number(*movie.runtime) + QStringLiteral(" minutes")});
    appendRecordRows(rows, record);
    rows.append({QStringLiteral("Quality"), QStringLiteral("HD")});
    return rows;
}

// A season count of 0 or less drops its row, and the episode count is shown as the record's own
// text, not as a compact count.
QList<TitleDetailRow> TitleDetailsRules::seriesRows(
    const ContentItem &series, const std::optional<QJsonObject> &record, int seasonCount)
{
    QList<TitleDetailRow> rows;
    if (series.releaseDate)
        rows.append({QStringLiteral("Release Date"), releaseDateRowValue(*series.releaseDate)});
    if (seasonCount > 0)
        rows.append({QStringLiteral("Seasons"), QString::number(seasonCount)});
    if (record && hasValue(*record, "episodes_count"))
        rows.append({QStringLiteral("Episodes"),
            valueText(record->value(QLatin1String("episodes_count")))});
    appendRecordRows(rows, record);
    rows.append({QStringLiteral("Quality"), QStringLiteral("HD")});
    return rows;
}

QList<ContentItem> TitleDetailsRules::withoutTitle(
    const QList<ContentItem> &items, qint64 selfId, int limit)
{
    QList<ContentItem> kept;
    for (const ContentItem &item : items) {
        // Testing before the append makes a limit of 0 give an empty list. The skipped title does
        // not use up the limit: ids 5, 7, 9 without 5 and a limit of 2 give 7 and 9.
        if (kept.size() >= limit)
            break;
        if (item.id != selfId)
            kept.append(item);
    }
    return kept;
}

QString TitleDetailsRules::episodeTitle(const Episode &episode)
{
    return episode.name.isEmpty()
        ? QStringLiteral("Episode ") + QString::number(episode.episodeNumber)
        : episode.name;
}

// Presents an episode as a content item: id, date, rating, overview and runtime are the episode's,
// but the title is the series'. The episode's own name is not carried over.
ContentItem TitleDetailsRules::episodeItem(const ContentItem &series, const Episode &episode)
{
    ContentItem item;
    item.id = episode.id;
    item.title = series.title;
    item.self = QString();
    item.image = episode.stillPath.value_or(QString());
    // `image` holds the raw still path, whereas `cover` is set just when a full URL can be built
    // from it.
    if (const QString still = episodeStillUrl(episode.stillPath); !still.isEmpty())
        item.cover = still;
    item.type = QStringLiteral("episode");
    item.releaseDate = episode.airDate;
    item.voteAverage = episode.voteAverage;
    item.overview = episode.overview;
    item.runtime = episode.runtime;
    // An empty array makes genreNames() return no names for an episode.
    item.genres = QJsonArray();
    return item;
}

} // namespace navro
