// Content requests under /api/request: the search of the outside movie database (its own small
// list of titles the catalog lacks, and the catalog's titles, which are marked as there already),
// the availability check, and, for the signed-in user only, filing a request, the user's requests,
// the live status of one and a retry. A new request is processing at 0 %; every status call moves
// it 25 % on, and at 100 % it is completed.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <httplib.h>

namespace navro::devservice {

namespace {

// The outside database's ids of catalog titles: this offset plus the catalog id.
constexpr qint64 kCatalogOffset = 500000;
// Added to progress_pct by each requestStatus call on a processing request. From 0 the calls store
// 25, 50, 75 and then 100, so the fourth one completes it.
constexpr int kProgressStep = 25;

// One row of the fixed table below. outsideRow turns it into the JSON shape of a search result,
// and search matches against its title.
struct OutsideTitle
{
    // Must stay at or below kCatalogOffset: catalogEntry takes a larger id for a catalog title and
    // would look up the difference in the store.
    qint64 id;
    // Keep this plain ASCII. The search reads it as Latin-1, while the JSON value built from the
    // same pointer reads it as UTF-8, and the two agree for ASCII alone.
    const char *title;
    // Either "movie" or "tv". outsideRow tests for "tv" and gives anything else the movie keys.
    const char *mediaType;
    // Release date of a movie or first air date of a series, as yyyy-MM-dd. It may be empty, as
    // for 7011, and then goes out as an empty string.
    const char *date;
    // Passed on as can_request, so that a client can tell which results it may offer for a
    // request.
    bool canRequest;
};

// Titles the catalog does not hold.
const OutsideTitle kOutside[] = {
    {7001, "Signal Fires", "movie", "1999-04-16", true},
    {7002, "Starlight Signal", "movie", "2021-07-04", true},
    {7003, "The Crimson Orchard", "movie", "2015-10-02", true},
    {7004, "Harbor of Lights", "movie", "2008-12-19", true},
    {7005, "Paper Moons", "movie", "2019-03-08", true},
    {7006, "Orbit Station Zero", "movie", "2023-05-26", true},
    {7007, "Tidewater", "movie", "2012-08-31", true},
    {7008, "Ember Road", "movie", "2017-01-20", true},
    {7009, "Glass Kingdom", "movie", "2020-11-13", true},
    {7010, "Northern Canyon", "movie", "2004-02-27", true},
    {7011, "Silver Meadow", "movie", "", true},
    {7012, "Signal Jammers", "movie", "2011-06-10", false},
    {7101, "Signal Lost", "tv", "2018-09-23", true},
    {7102, "Crimson Skies Academy", "tv", "2022-04-02", true},
    {7103, "Starfall Chronicles", "tv", "2016-01-09", true},
    {7104, "Ember Knights", "tv", "2013-10-05", true},
    {7105, "Lantern Keepers", "tv", "2020-02-14", true},
    {7106, "Harbor Patrol", "tv", "2009-07-11", true},
    {7107, "Moonlit Tower", "tv", "2024-01-06", true},
    {7108, "River Spirits", "tv", "2010-05-30", true},
};

// Builds a search result with the same keys as catalogRow, except that existing_post_id and
// existing_seasons are left out because there is no catalog entry to point to.
QJsonObject outsideRow(const OutsideTitle &t)
{
    // The text must be compared as a string: == on two const char pointers would compare
    // addresses.
    const bool tv = QLatin1String(t.mediaType) == QLatin1String("tv");
    QJsonObject row {{QStringLiteral("id"), t.id}, {QStringLiteral("media_type"), t.mediaType},
        {QStringLiteral("overview"),
            QStringLiteral("%1 is a title of the outside movie database that the catalog lacks.")
                .arg(QLatin1String(t.title))},
        {QStringLiteral("poster_path"), QStringLiteral("/tmdb_%1.jpg").arg(t.id)},
        {QStringLiteral("already_exists"), false}, {QStringLiteral("can_request"), t.canRequest},
        {QStringLiteral("is_series"), tv}};
    // A series carries name and first_air_date, a movie title and release_date. A client has to
    // look at media_type or is_series before it reads either pair.
    row.insert(tv ? QStringLiteral("name") : QStringLiteral("title"), t.title);
    row.insert(tv ? QStringLiteral("first_air_date") : QStringLiteral("release_date"), t.date);
    return row;
}

// Lists the seasons the catalog holds for one series, cut down to number and name and sorted by
// number. A series without season rows gives an empty array.
QJsonArray seasonsOf(ServiceContext &ctx, qint64 seriesId)
{
    QJsonArray seasons;
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM seasons WHERE series_id = ? ORDER BY season_number"),
        {seriesId});
    for (const QJsonValue &row : rows) {
        const QJsonObject s = row.toObject();
        seasons.append(
            QJsonObject {{QStringLiteral("season_number"), s.value(QLatin1String("season_number"))},
                {QStringLiteral("name"), s.value(QLatin1String("name"))}});
    }
    return seasons;
}

// A catalog title as the search shows it: already there, with its entry id (and seasons).
QJsonObject catalogRow(ServiceContext &ctx, const QJsonObject &item, const QString &kind)
{
    // The catalog's own id. It leaves in two forms: catalog id 7 becomes id 500007, which
    // catalogEntry can turn back into 7, and existing_post_id 7.
    const qint64 id = item.value(QLatin1String("id")).toInteger();
    const bool tv = kind == QLatin1String("series");
    // can_request is true for a series even though it exists already, because createRequest still
    // accepts a request for one of its seasons. For a movie in the catalog it is false.
    QJsonObject row {{QStringLiteral("id"), kCatalogOffset + id},
        {QStringLiteral("media_type"), tv ? QStringLiteral("tv") : QStringLiteral("movie")},
        {QStringLiteral("overview"), item.value(QLatin1String("overview"))},
        {QStringLiteral("poster_path"), QStringLiteral("/tmdb_%1.jpg").arg(kCatalogOffset + id)},
        {QStringLiteral("already_exists"), true}, {QStringLiteral("can_request"), tv},
        {QStringLiteral("is_series"), tv}, {QStringLiteral("existing_post_id"), id}};
    row.insert(
        tv ? QStringLiteral("name") : QStringLiteral("title"), item.value(QLatin1String("title")));
    row.insert(tv ? QStringLiteral("first_air_date") : QStringLiteral("release_date"),
        item.value(tv ? QLatin1String("first_air_date") : QLatin1String("release_date")));
    // The seasons cost one more query per series in the result. They let a client see which ones
    // are there before it asks for another.
    if (tv)
        row.insert(QStringLiteral("existing_seasons"), seasonsOf(ctx, id));
    return row;
}

// Collects matches from the catalog first and from the fixed table second, then cuts the list.
// That order decides which results survive the cut.
void search(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Trimming comes before the empty check, so a query of blanks is refused too. An empty text
    // would otherwise match every title.
    const QString query = ServiceContext::param(req, "q").trimmed();
    if (query.isEmpty()) {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid query"), QStringLiteral("A search text is required"));
        return;
    }
    QJsonArray results;
    // Holds kind plus title of the catalog rows already added. Two movies of the same title give
    // one result, while a movie and a series of that title give two.
    QSet<QString> seen;
    // The title filter runs in the loop and not in SQL. Sorting by id means that the entry with
    // the lowest id represents a repeated title.
    const QJsonArray items
        = ctx.store().select(QStringLiteral("SELECT doc, id, kind AS item_kind FROM items WHERE "
                                            "kind IN ('movie', 'series') ORDER BY id"));
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString kind = item.value(QLatin1String("item_kind")).toString();
        const QString title = item.value(QLatin1String("title")).toString();
        if (!title.contains(query, Qt::CaseInsensitive) || seen.contains(kind + title))
            continue;
        seen.insert(kind + title);
        results.append(catalogRow(ctx, item, kind));
    }
    for (const OutsideTitle &t : kOutside) {
        if (QString::fromLatin1(t.title).contains(query, Qt::CaseInsensitive))
            results.append(outsideRow(t));
    }
    // At most 20 results go out, and the cut takes them from the end. With 18 catalog matches and
    // 5 outside ones, the last 3 outside titles are dropped.
    while (results.size() > 20)
        results.removeLast();
    ServiceContext::sendData(res, results);
}

// The catalog entry of an outside id, when the catalog holds that title.
std::optional<QJsonObject> catalogEntry(ServiceContext &ctx, qint64 tmdbId)
{
    // Outside ids such as 7001 end here without touching the store. The offset itself is excluded
    // as well, so the smallest catalog id that can be looked up is 1, from 500001.
    if (tmdbId <= kCatalogOffset)
        return std::nullopt;
    return ctx.store().item(tmdbId - kCatalogOffset);
}

// Answers whether an id from the search belongs to the catalog. The lookup goes by tmdb_id;
// media_type has to be present but does not take part in it.
void checkAvailability(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto tmdbId = ServiceContext::intParam(req, "tmdb_id");
    if (!tmdbId || ServiceContext::param(req, "media_type").isEmpty()) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid request"),
            QStringLiteral("tmdb_id and media_type are required"));
        return;
    }
    const auto entry = catalogEntry(ctx, *tmdbId);
    // An id that is not in the catalog is a normal answer here, with already_exists false and no
    // further keys, and not a 404.
    QJsonObject data {{QStringLiteral("already_exists"), bool(entry)}};
    if (entry) {
        data.insert(QStringLiteral("existing_post_id"), entry->value(QLatin1String("id")));
        data.insert(QStringLiteral("title"), entry->value(QLatin1String("title")));
        data.insert(QStringLiteral("is_series"),
            entry->value(QLatin1String("item_kind")).toString() == QLatin1String("series"));
    }
    ServiceContext::sendData(res, data);
}

// The form in which createRequest, listRequests and retryRequest show a request: the stored
// document without its owner's id. It works on a copy, so the caller's row keeps user_id.
QJsonObject rowJson(const QJsonObject &row)
{
    QJsonObject out = row;
    out.remove(QStringLiteral("user_id"));
    return out;
}

// Status 4 is the one state that does not block a new request for the same title. retryRequest
// also accepts it without looking at can_retry.
bool isFailed(const QJsonObject &row)
{
    return row.value(QLatin1String("status_raw")).toInteger() == 4;
}

// Runs its checks from general to specific: user, body, field types, catalog, the user's earlier
// requests. The insert comes last, so a refused call leaves no row behind.
void createRequest(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    // Nothing is written to res here, because requireUser and jsonBody are given res to answer a
    // failure themselves. The other handlers rely on the same rule.
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res,
        {QStringLiteral("tmdb_id"), QStringLiteral("media_type"), QStringLiteral("name")});
    if (!body)
        return;
    const QJsonValue tmdbId = body->value(QLatin1String("tmdb_id"));
    const QString mediaType = body->value(QLatin1String("media_type")).toString();
    const QString name = body->value(QLatin1String("name")).toString().trimmed();
    // Season and episode are optional and kept as QJsonValue, so that an absent one stays
    // Undefined and can be told from a number.
    const QJsonValue season = body->value(QLatin1String("season_number"));
    const QJsonValue episode = body->value(QLatin1String("episode_number"));
    // Absent is allowed for season and episode, but an explicit null or a string is refused. The
    // duplicate check below can therefore count on seeing Undefined or a number.
    if (!tmdbId.isDouble() || name.isEmpty()
        || (mediaType != QLatin1String("movie") && mediaType != QLatin1String("tv"))
        || !(season.isUndefined() || season.isDouble())
        || !(episode.isUndefined() || episode.isDouble())) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid request"),
            QStringLiteral("tmdb_id, media_type (movie or tv) and name are required"));
        return;
    }
    // A title the catalog holds is refused unless a season number is given. So 500007 alone gets a
    // 409, and 500007 with season_number 2 goes on, provided it is no duplicate. An episode number
    // alone does not get past this.
    if (const auto entry = catalogEntry(ctx, tmdbId.toInteger()); entry && season.isUndefined()) {
        const bool tv
            = entry->value(QLatin1String("item_kind")).toString() == QLatin1String("series");
        // Built by hand because the answer carries a details object, from which a client can open
        // the existing entry by its id.
        ServiceContext::sendJson(res,
            QJsonObject {{QStringLiteral("success"), false},
                {QStringLiteral("error"),
                    QJsonObject {{QStringLiteral("message"),
                                     QStringLiteral("This title is already available")},
                        {QStringLiteral("details"),
                            QJsonObject {{QStringLiteral("already_available"), true},
                                {QStringLiteral("existing_post_id"),
                                    entry->value(QLatin1String("id"))},
                                {QStringLiteral("media_type"),
                                    tv ? QStringLiteral("tv") : QStringLiteral("movie")},
                                {QStringLiteral("title"),
                                    entry->value(QLatin1String("title"))}}}}}},
            409);
        return;
    }
    const QJsonArray mine = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM requests WHERE user_id = ?"), {*userId});
    for (const QJsonValue &value : mine) {
        const QJsonObject row = value.toObject();
        // Two absent values are both Undefined and compare equal, so a repeated request for a
        // whole title is caught. Season 1 and season 2 of one series differ and may both be
        // requested. A completed request still counts as a duplicate, a failed one does not.
        if (row.value(QLatin1String("tmdb_id")).toInteger() == tmdbId.toInteger()
            && row.value(QLatin1String("season_number")) == season
            && row.value(QLatin1String("episode_number")) == episode && !isFailed(row)) {
            ServiceContext::sendError(res, 409, QStringLiteral("duplicate_request"),
                QStringLiteral("You have already requested this title"));
            return;
        }
    }
    // A new request starts in status 3, the one requestStatus moves forward. When the body has no
    // image, the value is Undefined and QJsonObject leaves the key out.
    QJsonObject doc {{QStringLiteral("user_id"), *userId},
        {QStringLiteral("tmdb_id"), tmdbId.toInteger()}, {QStringLiteral("name"), name},
        {QStringLiteral("media_type"), mediaType},
        {QStringLiteral("image"), body->value(QLatin1String("image"))},
        {QStringLiteral("status_raw"), 3},
        {QStringLiteral("status_text"), QStringLiteral("processing")},
        {QStringLiteral("progress_pct"), 0}, {QStringLiteral("retry_count"), 0},
        {QStringLiteral("can_retry"), false},
        {QStringLiteral("created"), ServiceContext::nowSql()}};
    // The key is added for a number alone. A request without a season must have no such key, or
    // the Undefined comparison in the duplicate check would stop matching.
    if (season.isDouble())
        doc.insert(QStringLiteral("season_number"), season.toInteger());
    if (episode.isDouble())
        doc.insert(QStringLiteral("episode_number"), episode.toInteger());
    // For this insert the result of exec is used as the new row's id. It joins doc after the
    // document is stored, so the id lives in the column and not in the JSON text.
    const qint64 id
        = ctx.store().exec(QStringLiteral("INSERT INTO requests (user_id, doc) VALUES (?, ?)"),
            {*userId, Store::docText(doc)});
    doc.insert(QStringLiteral("id"), id);
    ServiceContext::sendData(res, rowJson(doc),
        {{QStringLiteral("message"),
            QStringLiteral("Request received: \"%1\" is queued for processing.").arg(name)}});
}

// Lists the user's requests with the newest first. Reading the list does not change progress,
// unlike requestStatus.
void listRequests(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM requests WHERE user_id = ? ORDER BY id DESC"),
        {*userId});
    QJsonArray list;
    for (const QJsonValue &row : rows)
        list.append(rowJson(row.toObject()));
    ServiceContext::sendData(res, list);
}

// The user id is part of the condition, so someone else's request looks the same as one that does
// not exist. Both callers answer 404 for either.
std::optional<QJsonObject> ownRequest(ServiceContext &ctx, qint64 userId, qint64 id)
{
    return ctx.store().selectOne(
        QStringLiteral("SELECT doc, id FROM requests WHERE id = ? AND user_id = ?"), {id, userId});
}

// Writes a row read by ownRequest back to its document. The row comes by value: taking the id out
// keeps it from the stored text, while the caller's copy still has it for the answer.
void save(ServiceContext &ctx, QJsonObject row)
{
    const qint64 id = row.take(QStringLiteral("id")).toInteger();
    ctx.store().updateDoc(QStringLiteral("requests"), id, row);
}

// Reads and advances a request in one call, so polling is what drives it to completion. The answer
// shows the values after the step.
void requestStatus(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto id = ServiceContext::intParam(req, "request_id");
    // A missing or unreadable request_id takes the same path as an unknown one and ends in the 404
    // below.
    auto row = id ? ownRequest(ctx, *userId, *id) : std::nullopt;
    if (!row) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Request not found"), QStringLiteral("Request not found"));
        return;
    }
    // Any other status is reported as it is and nothing is saved, so a completed request stays at
    // 100 however often it is polled.
    if (row->value(QLatin1String("status_raw")).toInteger() == 3) {
        const qint64 progress
            = row->value(QLatin1String("progress_pct")).toInteger() + kProgressStep;
        // The stored value is set to exactly 100, so a start that is not a multiple of 25 cannot
        // overshoot: 90 gives 115 here and is saved as 100.
        if (progress >= 100) {
            row->insert(QStringLiteral("status_raw"), 1);
            row->insert(QStringLiteral("status_text"), QStringLiteral("completed"));
            row->insert(QStringLiteral("progress_pct"), 100);
        } else {
            row->insert(QStringLiteral("progress_pct"), progress);
        }
        save(ctx, *row);
    }
    // The answer is a fixed selection of keys, smaller than what rowJson gives, with no name,
    // image or media type.
    QJsonObject status;
    for (const char *key :
        {"id", "status_raw", "status_text", "progress_pct", "retry_count", "can_retry"})
        status.insert(QLatin1String(key), row->value(QLatin1String(key)));
    ServiceContext::sendData(res, status);
}

// Puts a request back to work or refuses with a 400. The two accepted cases lead to different
// states, and both end in the shared bookkeeping below.
void retryRequest(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("request_id")});
    if (!body)
        return;
    auto row = ownRequest(ctx, *userId, body->value(QLatin1String("request_id")).toInteger());
    if (!row) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Request not found"), QStringLiteral("Request not found"));
        return;
    }
    const qint64 raw = row->value(QLatin1String("status_raw")).toInteger();
    const qint64 retries = row->value(QLatin1String("retry_count")).toInteger();
    const bool canRetry = row->value(QLatin1String("can_retry")).toBool();
    QString message;
    // A failed request, or one marked can_retry in whatever state, starts again from 0 percent.
    // This case comes first, so it also wins for status 2 with can_retry set, and it sets no limit
    // on the number of retries.
    if (raw == 4 || canRetry) {
        row->insert(QStringLiteral("status_raw"), 3);
        row->insert(QStringLiteral("status_text"), QStringLiteral("processing"));
        row->insert(QStringLiteral("progress_pct"), 0);
        message = QStringLiteral("Request re-queued for processing");
    } else if (raw == 2 && retries < 1) {
        row->insert(QStringLiteral("status_raw"), 0);
        row->insert(QStringLiteral("status_text"), QStringLiteral("pending"));
        message = QStringLiteral("Request resubmitted for a second review");
    } else {
        ServiceContext::sendJson(res,
            QJsonObject {{QStringLiteral("success"), false},
                {QStringLiteral("message"), QStringLiteral("This request cannot be retried")},
                {QStringLiteral("error"), QStringLiteral("retry_not_allowed")}},
            400);
        return;
    }
    // Counted for both kinds of retry, so a request that was re-queued once has used up its
    // resubmission from status 2. Clearing can_retry makes the mark good for a single use.
    row->insert(QStringLiteral("retry_count"), retries + 1);
    row->insert(QStringLiteral("can_retry"), false);
    save(ctx, *row);
    ServiceContext::sendData(res, rowJson(*row), {{QStringLiteral("message"), message}});
}

} // namespace

// Connects the paths to the handlers above, which are local to this source. status is a GET
// although it stores progress, so repeating or caching it is not neutral.
void addRequestRoutes(RouteTable &routes)
{
    routes.get("/api/request/search", search);
    routes.get("/api/request/check_availability", checkAvailability);
    routes.post("/api/request/create", createRequest);
    routes.get("/api/request/list", listRequests);
    routes.get("/api/request/status", requestStatus);
    routes.post("/api/request/retry", retryRequest);
}

} // namespace navro::devservice
