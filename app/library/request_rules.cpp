/*
 * Reads the loosely typed JSON of content requests and search results and turns it into labels,
 * decisions and records for the requests screen. The small helpers at the top settle how a value
 * is read: which of two keys wins, when a number equals a text and what a missing value becomes.
 * The status rules share those helpers, so a row may carry its status as a number, a text or both.
 * For a search result, readSearchRow() builds a SearchRow, from which actionFor() and firstStep()
 * choose what is offered. No state is kept between calls, so they may come in any order.
 */
#include "app/library/request_rules.h"

#include "app/catalog/title_details_rules.h"
#include "app/core/records/json_readers.h"
#include "app/library/library_style.h"

#include <QJsonArray>

namespace navro::library {

namespace {

// An absent key and an explicit null count the same. An empty text, 0 and false are all present,
// so they do not trigger a fallback.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// `key`, else `fallback` (read only when the first is absent or null).
QJsonValue either(const QJsonObject &row, const char *key, const char *fallback)
{
    // The choice rests on presence alone: an empty text under `key` is returned and `fallback` is
    // not read.
    const QJsonValue first = row.value(QLatin1String(key));
    return present(first) ? first : row.value(QLatin1String(fallback));
}

// Numbers compare by value (1 equals 1.0), texts as they are; a number never equals a text.
bool rawIs(const QJsonValue &raw, double number, const char *text)
{
    if (raw.isDouble())
        return raw.toDouble() == number;
    // A text matches either the given word or the digits of the number: for 3 and "processing",
    // both "processing" and "3" match. The comparison is case-sensitive.
    if (raw.isString())
        return raw.toString() == QLatin1String(text) || raw.toString() == QString::number(number);
    return false;
}

bool rawIsText(const QJsonValue &raw, const char *text)
{
    return raw.isString() && raw.toString() == QLatin1String(text);
}

QJsonValue rawOf(const QJsonObject &row)
{
    // The raw status prefers `status_raw` while the word below prefers `status_text`; the two can
    // differ when a row has both, which is why the rules test each of them.
    return either(row, "status_raw", "status");
}

QString wordOf(const QJsonObject &row)
{
    // Lower-cased so that the rules can compare with plain lower-case words. Without either key
    // the word is empty, which the label takes as pending.
    const QJsonValue word = either(row, "status_text", "status");
    return present(word) ? jsonTextForm(word).toLower() : QString();
}

qint64 wholeOf(const QJsonValue &value)
{
    // Cuts the fraction off, so 42.7 becomes 42. Anything but a JSON number, numeric text
    // included, counts as 0.
    return value.isDouble() ? qint64(value.toDouble()) : 0;
}

} // namespace

// The rules run from top to bottom and the first match returns, so their order decides for a row
// whose raw status and word disagree: raw 4 with the word "done" is labelled "Completed".
RequestRules::StatusLabel RequestRules::requestStatusLabel(const QJsonObject &row)
{
    const QJsonValue raw = rawOf(row);
    const QString word = wordOf(row);
    const qint64 progress = wholeOf(row.value(QLatin1String("progress_pct")));
    const qint64 retries = wholeOf(row.value(QLatin1String("retry_count")));
    const QColor green = style::success;
    const QColor red = style::danger;
    const QColor blue = style::info;
    const QColor amber = style::warning;
    if (rawIs(raw, 1, "done") || word == QLatin1String("done") || word == QLatin1String("approved")
        || word == QLatin1String("completed") || word == QLatin1String("available"))
        return {QStringLiteral("Completed"), green};
    // Here the text form is just the digit, so the words "declined" and "rejected" are recognised
    // through `word` only. A missing retry count reads as 0 and gives the label without "(Final)".
    if (rawIs(raw, 2, "2") || word == QLatin1String("declined")
        || word == QLatin1String("rejected"))
        return {retries < 1 ? QStringLiteral("Declined") : QStringLiteral("Declined (Final)"), red};
    // A progress below 1 shows no figure: 0.4 is cut to 0 and gives "Processing...", while 42.7
    // gives "Processing 42%".
    if (rawIs(raw, 3, "processing") || word == QLatin1String("processing")
        || word == QLatin1String("in_progress"))
        return {progress < 1
                ? QStringLiteral("Processing...")
                : QStringLiteral("Processing ") + QString::number(progress) + QLatin1Char('%'),
            blue};
    if (rawIs(raw, 4, "4") || word == QLatin1String("failed"))
        return {QStringLiteral("Failed"), red};
    // Must come after the other rules but before the fallback, which would otherwise show an empty
    // label for a row without any status.
    if (word.isEmpty() || word == QLatin1String("pending") || word == QLatin1String("0"))
        return {QStringLiteral("Pending Review"), amber};
    // Read again from the row because `word` is lower-cased; the service's own text keeps its
    // capitals. Only a row without `status_text` shows the lower-cased `status`.
    const QJsonValue text = row.value(QLatin1String("status_text"));
    return {present(text) ? jsonTextForm(text) : word, style::white(178)};
}

bool RequestRules::isFailedRequest(const QJsonObject &row)
{
    // The same test as the label's failed rule, but without the rules that precede it there.
    return rawIs(rawOf(row), 4, "4") || wordOf(row) == QLatin1String("failed");
}

bool RequestRules::isDeclinedRequest(const QJsonObject &row)
{
    const QString word = wordOf(row);
    return rawIs(rawOf(row), 2, "2") || word == QLatin1String("declined")
        || word == QLatin1String("rejected");
}

bool RequestRules::canRetry(const QJsonObject &row)
{
    // `can_retry` counts only as the JSON value true, not as 1 or "true". For a declined row
    // without a retry count the count is 0, so one retry is still open.
    return isFailedRequest(row) || row.value(QLatin1String("can_retry")) == QJsonValue(true)
        || (isDeclinedRequest(row) && wholeOf(row.value(QLatin1String("retry_count"))) < 1);
}

bool RequestRules::isProcessingRequest(const QJsonObject &row)
{
    const QJsonValue raw = rawOf(row);
    const QJsonValue text = row.value(QLatin1String("status_text"));
    // Only `status_text` is looked at here, without falling back to `status`. A row whose word is
    // "in_progress" is labelled as processing, yet does not count here unless its raw status
    // matches.
    return rawIsText(raw, "processing") || rawIs(raw, 3, "3")
        || (present(text) && jsonTextForm(text).toLower() == QLatin1String("processing"));
}

QString RequestRules::idText(const QJsonValue &id)
{
    return present(id) ? jsonTextForm(id) : QString();
}

bool RequestRules::hasOpenRequest(const QList<QJsonObject> &requests, const QJsonValue &tmdbId)
{
    // Ids are compared in their text form. A missing id gives an empty text and ends the search at
    // once, as it would otherwise match the requests that have no id either.
    const QString wanted = idText(tmdbId);
    if (wanted.isEmpty())
        return false;
    for (const QJsonObject &row : requests) {
        if (idText(row.value(QLatin1String("tmdb_id"))) != wanted)
            continue;
        // One failed request does not settle the answer: the loop goes on, since a later request
        // for the same title may still be open.
        const QJsonValue raw = rawOf(row);
        const bool failed = rawIs(raw, 4, "4") || rawIsText(raw, "failed")
            || wordOf(row) == QLatin1String("failed");
        if (!failed)
            return true;
    }
    return false;
}

QJsonObject RequestRules::merged(QJsonObject row, const QJsonObject &status)
{
    // Keys that the answer lacks keep their old value, while a null in the answer does overwrite.
    // `row` is a copy, so the caller's object stays unchanged.
    for (auto it = status.constBegin(); it != status.constEnd(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

QString RequestRules::posterUrl(const QString &path, const QString &size)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("http")))
        return path;
    // No slash is put between size and path, so the path has to bring its own: "/abc.jpg" at
    // "w500" ends in "/t/p/w500/abc.jpg".
    return TitleDetailsRules::posterImageBase() + QStringLiteral("/t/p/") + size + path;
}

QString RequestRules::requestPosterUrl(const QJsonObject &row)
{
    const QJsonValue image = row.value(QLatin1String("image"));
    return image.isString() ? posterUrl(image.toString(), QStringLiteral("w200")) : QString();
}

RequestRules::SearchRow RequestRules::readSearchRow(const QJsonObject &row)
{
    SearchRow r;
    const QJsonValue id = row.value(QLatin1String("id"));
    // Without a numeric id the field stays unset, which keeps "no id" apart from an id of 0.
    if (id.isDouble())
        r.id = qint64(id.toDouble());
    const QJsonValue title = either(row, "title", "name");
    if (present(title))
        r.title = jsonTextForm(title);
    const QJsonValue media = row.value(QLatin1String("media_type"));
    r.mediaType = present(media) ? jsonTextForm(media) : QStringLiteral("movie");
    r.kind = r.mediaType.toUpper();
    // An empty `release_date` is still present, so `first_air_date` is not consulted and the year
    // stays empty.
    const QJsonValue date = either(row, "release_date", "first_air_date");
    if (present(date)) {
        // The year is the part before the first dash, "1999" for "1999-03-31"; a text without a
        // dash is taken whole.
        const QString text = jsonTextForm(date);
        if (!text.isEmpty())
            r.year = text.section(QLatin1Char('-'), 0, 0);
    }
    const QJsonValue overview = row.value(QLatin1String("overview"));
    r.synopsis = present(overview) ? jsonTextForm(overview) : QString();
    const QJsonValue poster = row.value(QLatin1String("poster_path"));
    r.posterPath = present(poster) ? jsonTextForm(poster) : QString();
    // The two flags lean opposite ways when absent: a title is taken as not in the catalog, and as
    // open to requests.
    r.alreadyExists = row.value(QLatin1String("already_exists")) == QJsonValue(true);
    r.canRequest = row.value(QLatin1String("can_request")) != QJsonValue(false);
    r.isSeries = row.value(QLatin1String("is_series")) == QJsonValue(true)
        || media == QJsonValue(QStringLiteral("tv"));
    const QJsonValue post = row.value(QLatin1String("existing_post_id"));
    if (post.isDouble())
        r.postId = qint64(post.toDouble());
    return r;
}

RequestRules::Action RequestRules::actionFor(const SearchRow &row, bool requested)
{
    if (requested)
        return Action::Requested;
    // From here on the order narrows the cases: existing movies leave first, then everything not
    // in the catalog, so the last return is reached by existing series only.
    if (row.alreadyExists && !row.isSeries)
        return Action::GoToMovie;
    if (!row.alreadyExists)
        return Action::Request;
    return Action::WatchAndSeason;
}

RequestRules::FirstStep RequestRules::firstStep(const QJsonObject &json, bool busy, bool requested)
{
    if (busy || requested)
        return FirstStep::Stop;
    const SearchRow row = readSearchRow(json);
    // The entry id is tested for being set, not for its value. An existing movie with an id stops
    // here; an existing series does so only when it takes no more requests, and otherwise goes on
    // to the season form or the availability check.
    if (row.alreadyExists && row.postId && (!row.isSeries || !row.canRequest))
        return FirstStep::OfferAvailable;
    if (row.alreadyExists && !row.canRequest)
        return FirstStep::AlreadyAvailableToast;
    // Asks for the explicit `is_series` flag rather than `row.isSeries`, so an existing result
    // known as a series by its media type "tv" alone goes to the availability check.
    if (json.value(QLatin1String("is_series")) == QJsonValue(true) && row.alreadyExists)
        return FirstStep::SeasonForm;
    return FirstStep::CheckAvailability;
}

QString RequestRules::existingSeasonsText(const QJsonObject &row)
{
    const QJsonValue seasons = row.value(QLatin1String("existing_seasons"));
    if (!seasons.isArray() || seasons.toArray().isEmpty())
        return QStringLiteral("Available in catalog");
    QStringList names;
    for (const QJsonValue &value : seasons.toArray()) {
        const QJsonObject season = value.toObject();
        const QJsonValue name = season.value(QLatin1String("name"));
        // A season without a name is called by its number, and the order of the array is kept.
        names << (present(name) ? jsonTextForm(name)
                                : QStringLiteral("Season ")
                    + jsonTextForm(season.value(QLatin1String("season_number"))));
    }
    return names.join(QStringLiteral(", "));
}

qint64 RequestRules::nextSeason(const QJsonObject &row)
{
    const QJsonArray seasons = row.value(QLatin1String("existing_seasons")).toArray();
    if (seasons.isEmpty())
        return 1;
    // Starting at 0 makes entries without a numeric season count for nothing. Seasons 1 and 3 give
    // 4: a gap in between is not proposed.
    qint64 largest = 0;
    for (const QJsonValue &value : seasons)
        largest
            = std::max(largest, wholeOf(value.toObject().value(QLatin1String("season_number"))));
    return largest + 1;
}

std::optional<qint64> RequestRules::parseSeason(const QString &text)
{
    const std::optional<qint64> season = parseWholeNumber(text.trimmed());
    // Season 0 and negative numbers are turned away here, after the text has been read as a
    // number.
    if (!season || *season < 1)
        return std::nullopt;
    return season;
}

std::optional<qint64> RequestRules::parseEpisode(const QString &text)
{
    // Unlike the season, the episode has no lower bound of its own here.
    return parseWholeNumber(text.trimmed());
}

QString RequestRules::seasonDetail(qint64 season, std::optional<qint64> episode)
{
    QString detail = QStringLiteral("Season ") + QString::number(season);
    // Tests whether an episode was given, not its value, so episode 0 is written out too.
    if (episode)
        detail += QStringLiteral(" Ep ") + QString::number(*episode);
    return detail;
}

ContentItem RequestRules::catalogEntry(bool series, const QString &synopsis, qint64 entryId,
    const QString &posterPath, const QString &title)
{
    ContentItem item;
    item.id = entryId;
    item.title = title;
    item.type = series ? QStringLiteral("serie") : QStringLiteral("movie");
    // `self` holds the bare type word, not an address.
    item.self = item.type;
    const QString poster = posterUrl(posterPath, QStringLiteral("w500"));
    item.image = poster;
    item.poster = poster;
    item.overview = synopsis;
    item.voteAverage = 0;
    item.viewCount = 0;
    item.likeCount = 0;
    item.featured = false;
    return item;
}

} // namespace navro::library
