#pragma once

#include "app/core/records/content_item.h"
#include "app/core/records/episode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace navro {

// One labelled line of a details table.
struct TitleDetailRow
{
    QString label;
    QString value;

    bool operator==(const TitleDetailRow &) const = default;
};

// The texts and lists the movie and series details pages derive from their records: pure
// functions, shared by both pages and the sheets.
class TitleDetailsRules
{
public:
    // The year of a release date that reads as a date; else the text before the first "-" (the
    // whole text without one); the empty text without a date.
    static QString releaseYear(const std::optional<QString> &releaseDate);
    // The "Release Date" row: the year of a date, "Unknown" for a text that is no date.
    static QString releaseDateRowValue(const QString &releaseDate);
    // "Movie • 2019" / "Movie" (kind "Movie" or "Series").
    static QString subtitle(const QString &kind, const std::optional<QString> &releaseDate);
    // Title, a blank line, the overview, a blank line, "Watch now: " and the link.
    static QString shareText(const QString &title, const QString &overview, const QString &link);

    // A count as an integer or a numeric text (0 otherwise), in the application's compact form
    // (formatCompactCount): the plain number below 1,000, thousands with one decimal and "K",
    // millions with one decimal and "M" from the count that would round to "1000.0K".
    static QString formatCompactCount(const QJsonValue &value);
    // The genre names: an object's `name` (its JSON text without one), else the entry's text.
    static QStringList genreNames(const ContentItem &item);

    // Credit maps: the name, the picture value, the role shown on a tile.
    static QString creditName(const QJsonObject &credit);
    static QString creditPicture(const QJsonObject &credit);
    static QString creditRole(const QJsonObject &credit);
    // Directors and producers: job "director" / "producer", or department "directing".
    static bool isCrew(const QJsonObject &credit);
    // What a credit's own job makes it (any letter case): job "producer" a producer, job
    // "director" (or no job in department "directing") a director, anything else other crew.
    enum class CrewGroup { Director, Producer, Other };
    static CrewGroup crewGroup(const QJsonObject &credit);
    // The label of a crew tile: "Producer" for a producer, else "Director".
    static QString crewLabel(const QJsonObject &credit);
    // The picture's URL: a value starting with "http" unchanged, else the poster-image base +
    // "/t/p/w200" + the value; the empty text without a value.
    static QString creditPictureUrl(const QString &picture);
    // The poster-image service base (without a trailing slash); a setting.
    static QString posterImageBase();
    static void setPosterImageBase(const QString &base);
    // The share-site base (an https origin): the host of the service without a leading "api.".
    static QString shareSiteBase();
    // The public page of a title: share base + "/anime/" + id.
    static QString contentPageUrl(qint64 id);

    // The comment total of a thread answer: pagination.total when an integer, else the number of
    // comments.
    static int commentCount(const QJsonObject &answer);

    // "Additional Information": one row per member whose text form is not empty, in the service's
    // order of the members (`order`, as JsonMemberOrder reads it; members it does not list follow
    // in the object's order); the key's "_" become blanks and each word is capitalised.
    static QList<TitleDetailRow> additionalRows(
        const QJsonObject &extra, const QStringList &order = {});
    static QString additionalLabel(const QString &key);
    // A JSON value's text form (numbers without a fraction as integers; objects and lists as
    // compact JSON; null and absent as the empty text).
    static QString valueText(const QJsonValue &value);

    // The "Details" rows of the two pages.
    static QList<TitleDetailRow> movieRows(
        const ContentItem &movie, const std::optional<QJsonObject> &record);
    static QList<TitleDetailRow> seriesRows(
        const ContentItem &series, const std::optional<QJsonObject> &record, int seasonCount);
    // The record's `data` member when it is an object.
    static std::optional<QJsonObject> extraData(const std::optional<QJsonObject> &record);

    // The newest titles without this one, at most `limit`.
    static QList<ContentItem> withoutTitle(
        const QList<ContentItem> &items, qint64 selfId, int limit);

    // The episode's name, or "Episode <n>" when it is empty.
    static QString episodeTitle(const Episode &episode);
    // The item the player gets for an episode of `series`.
    static ContentItem episodeItem(const ContentItem &series, const Episode &episode);
};

} // namespace navro
