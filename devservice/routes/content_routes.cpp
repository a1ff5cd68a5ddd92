// The public catalog reads under /api/content (no token needed) and the view counters.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Test controls of the catalog reads (all access happens under the store's lock):
// - a log of the requests the content routes answered (method, path, query, whether an
//   Authorization header came with it, the header names), read with GET /__admin/content-log and
//   cleared with DELETE /__admin/content-log;
// - the shape of the next movie and series list answers, set with POST /__admin/content-shape
//   {"shape": "envelope" | "list" | "plain", "count": n}: "list" answers the bare list of titles,
//   "plain" the object {movies|series, pagination} without the envelope.
QJsonArray &requestLog()
{
    // A function-local static gives the process one log, built on first use. The function hands
    // out a reference, so callers append to, trim and replace the same array.
    static QJsonArray log;
    return log;
}

// The default-constructed plan has nothing remaining, so list answers use the envelope until a
// shape is posted.
struct ShapePlan
{
    QString shape;
    // Number of list answers still to be given in `shape`; zero or less means the plan is spent
    // and `shape` is ignored.
    int remaining = 0;
};

ShapePlan &shapePlan()
{
    static ShapePlan plan;
    return plan;
}

// Each call uses up one planned answer, so it must be called once per list sent. With {"list", 2},
// two calls return "list" and the third returns "envelope".
QString takeListShape()
{
    ShapePlan &plan = shapePlan();
    if (plan.remaining <= 0)
        return QStringLiteral("envelope");
    --plan.remaining;
    return plan.shape;
}

// Wraps a handler so that the request is recorded first and then passed on unchanged. Because the
// entry is written before the handler runs, requests that end in a 400 or 404 are in the log as
// well.
RouteTable::Handler logged(RouteTable::Handler handler)
{
    // The closure takes ownership of the handler, since it runs long after logged() has returned.
    return [handler = std::move(handler)](
               ServiceContext &ctx, const httplib::Request &req, httplib::Response &res) {
        // A JSON object holds one value per name, so of a query parameter sent twice only the last
        // one visited is kept.
        QJsonObject query;
        for (const auto &[name, value] : req.params)
            query.insert(QString::fromStdString(name), QString::fromStdString(value));
        // Only header names are recorded, so a token's value does not enter the log. Lowercasing
        // lets readers compare names without regard to case, and a repeated header shows up
        // repeatedly.
        QJsonArray headers;
        for (const auto &[name, value] : req.headers)
            headers.append(QString::fromStdString(name).toLower());
        QJsonArray &log = requestLog();
        // Dropping the oldest entry before appending keeps the log at 500 entries at most: request
        // 501 pushes out request 1.
        if (log.size() >= 500)
            log.removeFirst();
        log.append(QJsonObject {{QStringLiteral("method"), QString::fromStdString(req.method)},
            {QStringLiteral("path"), QString::fromStdString(req.path)},
            {QStringLiteral("query"), query},
            {QStringLiteral("authorization"), req.has_header("Authorization")},
            {QStringLiteral("headers"), headers}});
        handler(ctx, req, res);
    };
}

void contentLog(ServiceContext &, const httplib::Request &, httplib::Response &res)
{
    ServiceContext::sendData(res, requestLog());
}

void clearContentLog(ServiceContext &, const httplib::Request &, httplib::Response &res)
{
    // Assigning through the returned reference empties the shared array itself, not a copy of it.
    requestLog() = QJsonArray();
    ServiceContext::sendData(res, QJsonObject {});
}

void contentShape(ServiceContext &, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res);
    if (!body)
        return;
    // A missing or non-string shape reads as an empty string, which matches none of the three
    // names and so gets the 400.
    const QString shape = body->value(QLatin1String("shape")).toString();
    if (shape != QLatin1String("envelope") && shape != QLatin1String("list")
        && shape != QLatin1String("plain")) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("shape must be envelope, list or plain"));
        return;
    }
    // The new plan replaces the old one whole, including any answers it had left. A missing or
    // non-numeric count means one answer; a count of 0 or below returns the lists to the envelope
    // at once.
    shapePlan() = {shape, body->value(QLatin1String("count")).toInt(1)};
    ServiceContext::sendData(res, QJsonObject {});
}

// The defaults are the same values that paging() falls back to when a parameter is absent.
struct Paging
{
    qint64 page = 1;
    qint64 limit = 24;
};

// page >= 1 and 1 <= limit <= 100; nullopt (after answering 400) for non-numbers.
std::optional<Paging> paging(const httplib::Request &req, httplib::Response &res)
{
    Paging p;
    // An absent parameter and an unreadable one both give an empty optional from intParam, so
    // has_param is needed to tell them apart: the first takes the default, the second is refused.
    const bool badPage = req.has_param("page") && !ServiceContext::intParam(req, "page");
    const bool badLimit = req.has_param("limit") && !ServiceContext::intParam(req, "limit");
    if (badPage || badLimit) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid paging"),
            QStringLiteral("page and limit must be whole numbers"));
        return std::nullopt;
    }
    // Numbers out of range are moved to the nearest bound rather than refused: page=-3 becomes 1,
    // limit=0 becomes 1 and limit=500 becomes 100. The lower bound on limit also keeps the
    // division in pagination() away from zero.
    p.page = qMax(qint64(1), ServiceContext::intParam(req, "page").value_or(1));
    p.limit = qBound(qint64(1), ServiceContext::intParam(req, "limit").value_or(24), qint64(100));
    return p;
}

// Describes one page of a result whose full size is `total`; p.limit must be at least 1, which
// paging() sees to.
QJsonObject pagination(const Paging &p, qint64 total)
{
    // Integer division rounded up. With 50 titles and a limit of 24 this is (50 + 23) / 24 = 3
    // pages, so pages 1 and 2 have a next one. With no titles it is 23 / 24 = 0 pages, and hasNext
    // is false even for page 1.
    const qint64 pages = (total + p.limit - 1) / p.limit;
    return {{QStringLiteral("page"), p.page}, {QStringLiteral("limit"), p.limit},
        {QStringLiteral("total"), total}, {QStringLiteral("totalPages"), pages},
        {QStringLiteral("hasNext"), p.page < pages}};
}

// Builds a LIKE pattern that finds the text anywhere and takes its wildcards literally: 50%_a
// becomes %50\%\_a%. It works only in a clause that names the backslash as its ESCAPE character.
QString likePattern(const QString &text)
{
    QString escaped = text;
    // Backslashes have to be doubled first; done later, this step would also double the ones added
    // in front of % and _.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Returns void so that a handler can answer and leave in a single return statement. The same text
// serves as both error strings.
void notFound(httplib::Response &res, const QString &what)
{
    ServiceContext::sendError(
        res, 404, what + QStringLiteral(" not found"), what + QStringLiteral(" not found"));
}

// Returns the first `limit` items of one kind. The order is joined into the text because SQL
// cannot bind an ORDER BY expression; kind and limit are bound as values.
QJsonArray items(ServiceContext &ctx, const QString &kind, const QString &order, qint64 limit)
{
    // `order` is one of this file's own constant clauses.
    return ctx.store().select(QStringLiteral("SELECT doc, id FROM items WHERE kind = ? ORDER BY ")
            + order + QStringLiteral(" LIMIT ?"),
        {kind, limit});
}

void featured(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    // SQLite's json_extract turns a JSON true into 1, so both true and 1 count as featured. A
    // document without the field yields NULL, which fails the comparison and leaves the item out.
    const auto pick = [&ctx](const QString &kind) {
        return ctx.store().select(QStringLiteral("SELECT doc, id FROM items WHERE kind = ? AND "
                                                 "json_extract(doc, '$.featured') = 1 ORDER BY id"),
            {kind});
    };
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("movies"), pick(QStringLiteral("movie"))},
            {QStringLiteral("series"), pick(QStringLiteral("series"))}});
}

void trending(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    // The id settles ties between equal view counts, so repeated reads return the same titles in
    // the same order.
    const QString order = QStringLiteral("json_extract(doc, '$.views') DESC, id");
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("movies"), items(ctx, QStringLiteral("movie"), order, 8)},
            {QStringLiteral("series"), items(ctx, QStringLiteral("series"), order, 6)}});
}

// /content/movies and /content/series: page, limit, sort (newest | popular | top_rated | latest),
// genre, query.
void catalogList(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res,
    const QString &kind, const QString &key)
{
    // An empty result means paging() has already sent the 400, so nothing more may be written to
    // the response.
    const auto p = paging(req, res);
    if (!p)
        return;
    const QString sort
        = req.has_param("sort") ? ServiceContext::param(req, "sort") : QStringLiteral("newest");
    // Request text only selects one of these fixed clauses and is never placed in the SQL itself.
    // An order still empty after the chain marks an unknown sort. Each clause ends in the id,
    // because without a unique last key rows with equal values could repeat or go missing between
    // pages.
    QString order;
    if (sort == QLatin1String("newest"))
        order = QStringLiteral("json_extract(doc, '$.created_at') DESC, id DESC");
    else if (sort == QLatin1String("popular"))
        order = QStringLiteral("json_extract(doc, '$.views') DESC, id");
    else if (sort == QLatin1String("top_rated"))
        order = QStringLiteral("json_extract(doc, '$.imdb_rating') DESC, id");
    else if (sort == QLatin1String("latest"))
        order = QStringLiteral("COALESCE(json_extract(doc, '$.release_date'), "
                               "json_extract(doc, '$.first_air_date')) DESC, id DESC");
    if (order.isEmpty()) {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid sort"), QStringLiteral("Unknown sort: ") + sort);
        return;
    }
    // The condition and its values grow side by side: each added ? needs its value appended at the
    // same point, since binding goes by position. The count and the page query share both, so the
    // total always describes the filtered list.
    QString where = QStringLiteral("kind = ?");
    QVariantList params {kind};
    // The genre must equal one entry of the document's genres array exactly. EXISTS only asks
    // whether such an entry is there, so a title is not returned twice.
    const QString genre = ServiceContext::param(req, "genre");
    if (!genre.isEmpty()) {
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM json_each(items.doc, '$.genres') "
                                "WHERE value = ?)");
        params.append(genre);
    }
    // Trimming first means that a query of nothing but spaces adds no filter.
    const QString query = ServiceContext::param(req, "query").trimmed();
    if (!query.isEmpty()) {
        where += QStringLiteral(" AND json_extract(doc, '$.title') LIKE ? ESCAPE '\\'");
        params.append(likePattern(query));
    }
    // The count has to run before the limit and offset are appended, because its statement has no
    // placeholders for those two values.
    const qint64 total
        = ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + where, params);
    // Appended in the order of LIMIT ? OFFSET ?. Page 3 with a limit of 24 skips (3 - 1) * 24 = 48
    // rows; a page past the end gives an empty array while the total stays right.
    params.append(p->limit);
    params.append((p->page - 1) * p->limit);
    const QJsonArray rows = ctx.store().select(QStringLiteral("SELECT doc, id FROM items WHERE ")
            + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        params);
    // Taken only once the request has passed its checks, so a request refused with 400 does not
    // use up a planned shape. The bare list drops the paging data altogether.
    const QString shape = takeListShape();
    if (shape == QLatin1String("list"))
        ServiceContext::sendJson(res, rows);
    else if (shape == QLatin1String("plain"))
        ServiceContext::sendJson(
            res, QJsonObject {{key, rows}, {QStringLiteral("pagination"), pagination(*p, total)}});
    else
        ServiceContext::sendData(
            res, QJsonObject {{key, rows}, {QStringLiteral("pagination"), pagination(*p, total)}});
}

void movies(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // The first string is the kind stored in the table, the second the key of the array in the
    // answer; for movies the two differ.
    catalogList(ctx, req, res, QStringLiteral("movie"), QStringLiteral("movies"));
}

void seriesList(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    catalogList(ctx, req, res, QStringLiteral("series"), QStringLiteral("series"));
}

// /content/mangas: page, limit, sort_by (created | views | rating | title), sort_order.
void mangas(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto p = paging(req, res);
    if (!p)
        return;
    // The default applies only when sort_by is absent; an unknown name leaves `column` empty and
    // is refused below.
    const QString sortBy = req.has_param("sort_by") ? ServiceContext::param(req, "sort_by")
                                                    : QStringLiteral("created");
    // Lowercased so that DESC and desc are the same; an absent sort_order stays empty, which is
    // accepted.
    const QString sortOrder = ServiceContext::param(req, "sort_order").toLower();
    QString column;
    if (sortBy == QLatin1String("created"))
        column = QStringLiteral("json_extract(doc, '$.created')");
    else if (sortBy == QLatin1String("views"))
        column = QStringLiteral("json_extract(doc, '$.view')");
    else if (sortBy == QLatin1String("rating"))
        column = QStringLiteral("json_extract(doc, '$.rating')");
    else if (sortBy == QLatin1String("title"))
        column = QStringLiteral("json_extract(doc, '$.title')");
    // Both parameters are checked together, and only fixed column and direction texts get past
    // this point into the SQL.
    if (column.isEmpty()
        || !(sortOrder.isEmpty() || sortOrder == QLatin1String("asc")
            || sortOrder == QLatin1String("desc"))) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid sort"),
            QStringLiteral("Unknown sort: ") + sortBy + QLatin1Char(' ') + sortOrder);
        return;
    }
    // Anything but asc sorts descending, which after the check above means desc or no value.
    const QString direction
        = sortOrder == QLatin1String("asc") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const qint64 total
        = ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE kind = 'manga'"));
    // Equal values are ordered by ascending id in both directions, which keeps page borders
    // steady. This list does not call takeListShape(), so a planned shape neither changes it nor
    // is used up by it.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM items WHERE kind = 'manga' ORDER BY ") + column
            + direction + QStringLiteral(", id LIMIT ? OFFSET ?"),
        {p->limit, (p->page - 1) * p->limit});
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("mangas"), rows},
            {QStringLiteral("pagination"), pagination(*p, total)}});
}

// Works on its own copy, so the caller's row keeps the field; removing a key that is not there
// does nothing.
QJsonObject withoutKind(QJsonObject o)
{
    o.remove(QLatin1String("item_kind"));
    return o;
}

void movie(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // The kind is passed along with the id, and an empty result is answered with a 404.
    const auto row = ctx.store().item(ServiceContext::pathId(req), QStringLiteral("movie"));
    if (!row)
        return notFound(res, QStringLiteral("Movie"));
    ServiceContext::sendData(res, withoutKind(*row));
}

// Shared by movies and series. It filters on the content id alone and gives two empty arrays for
// an unknown one, so callers check first that the title exists with the right kind.
QJsonObject credits(ServiceContext &ctx, qint64 contentId)
{
    QJsonArray cast, crew;
    // Each row joins the credit's document with the person's id, name and image, so "id" in the
    // answer is the person's and not the credit's. The inner join leaves out a credit whose person
    // has no row. Ordering by rowid fixes the order within cast and crew.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT credits.doc AS doc, people.id AS id, json_extract(people.doc, "
                       "'$.name') AS name, "
                       "json_extract(people.doc, '$.image') AS image FROM credits JOIN people ON "
                       "people.id = credits.person_id WHERE content_id = ? ORDER BY credits.rowid"),
        {contentId});
    for (const QJsonValue &value : rows) {
        QJsonObject person = value.toObject();
        // The image path is made absolute once and sent under two names, so both fields hold the
        // same address.
        const QString image = ctx.absoluteUrl(person.value(QLatin1String("image")).toString());
        person.insert(QStringLiteral("image"), image);
        person.insert(QStringLiteral("profile_path"), image);
        person.remove(QStringLiteral("content_id"));
        person.remove(QStringLiteral("person_id"));
        // Only the department "Acting" goes to the cast, with the character repeated as
        // character_name. Every other department, and a missing one, goes to the crew.
        if (person.value(QLatin1String("department")).toString() == QLatin1String("Acting")) {
            person.insert(
                QStringLiteral("character_name"), person.value(QLatin1String("character")));
            cast.append(person);
        } else {
            crew.append(person);
        }
    }
    return {{QStringLiteral("cast"), cast}, {QStringLiteral("crew"), crew}};
}

void movieCredits(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("movie")))
        return notFound(res, QStringLiteral("Movie"));
    ServiceContext::sendData(res, credits(ctx, id));
}

void serie(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto row = ctx.store().item(ServiceContext::pathId(req), QStringLiteral("series"));
    if (!row)
        return notFound(res, QStringLiteral("Series"));
    ServiceContext::sendData(res, withoutKind(*row));
}

void similar(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("series")))
        return notFound(res, QStringLiteral("Series"));
    // Keeps another series if at least one of its genres also appears in the requested one. EXISTS
    // stops at the first match, so a series sharing two genres is listed once. The id is bound
    // twice: first to leave the series itself out, then to find its genres. A series without
    // genres gets an empty list.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral(
            "SELECT doc, id FROM items AS other WHERE kind = 'series' AND id <> ? AND EXISTS ("
            "SELECT 1 FROM json_each(other.doc, '$.genres') AS g, items AS me, "
            "json_each(me.doc, '$.genres') AS mine WHERE me.id = ? AND g.value = mine.value) "
            "ORDER BY json_extract(doc, '$.views') DESC LIMIT 8"),
        {id, id});
    ServiceContext::sendData(res, rows);
}

void serieCredits(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("series")))
        return notFound(res, QStringLiteral("Series"));
    ServiceContext::sendData(res, credits(ctx, id));
}

void seasons(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // This check separates an unknown series, which gets a 404, from a known one without seasons,
    // which gets an empty list.
    if (!ctx.store().item(id, QStringLiteral("series")))
        return notFound(res, QStringLiteral("Series"));
    ServiceContext::sendData(res,
        ctx.store().select(
            QStringLiteral(
                "SELECT doc, id FROM seasons WHERE series_id = ? ORDER BY season_number"),
            {id}));
}

// Lists episodes by season and then by episode number. The column name is joined into the text
// because SQL can bind values but not identifiers.
QJsonArray episodesWhere(ServiceContext &ctx, const QString &column, qint64 id)
{
    // `column` is series_id or season_id, chosen by the route.
    QJsonArray rows = ctx.store().select(QStringLiteral("SELECT doc, id FROM episodes WHERE ")
            + column + QStringLiteral(" = ? ORDER BY season_number, episode_number"),
        {id});
    // Iterating a QJsonArray yields proxy references, so auto && is needed to bind them.
    // toObject() returns a copy, and only the assignment at the end of the loop writes the change
    // back into the array.
    for (auto &&value : rows) {
        QJsonObject episode = value.toObject();
        episode.remove(QStringLiteral("season_id"));
        value = episode;
    }
    return rows;
}

void seasonEpisodes(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // Seasons have a table of their own, so their existence is checked with a count and not with
    // the item lookup used for titles.
    if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM seasons WHERE id = ?"), {id}) == 0)
        return notFound(res, QStringLiteral("Season"));
    ServiceContext::sendData(res, episodesWhere(ctx, QStringLiteral("season_id"), id));
}

void seriesEpisodes(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("series")))
        return notFound(res, QStringLiteral("Series"));
    // This route wraps the array in an object under "episodes", while seasonEpisodes() sends the
    // bare array as its data.
    ServiceContext::sendData(res,
        QJsonObject {
            {QStringLiteral("episodes"), episodesWhere(ctx, QStringLiteral("series_id"), id)}});
}

void manga(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto row = ctx.store().item(ServiceContext::pathId(req), QStringLiteral("manga"));
    if (!row)
        return notFound(res, QStringLiteral("Manga"));
    ServiceContext::sendData(res, withoutKind(*row));
}

void mangaVolumes(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("manga")))
        return notFound(res, QStringLiteral("Manga"));
    ServiceContext::sendData(res,
        ctx.store().select(
            QStringLiteral("SELECT doc, id FROM volumes WHERE manga_id = ? ORDER BY id"), {id}));
}

void mangaChapters(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("manga")))
        return notFound(res, QStringLiteral("Manga"));
    ServiceContext::sendData(res,
        ctx.store().select(
            QStringLiteral("SELECT doc, id FROM chapters WHERE manga_id = ? ORDER BY id"), {id}));
}

void volumeChapters(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM volumes WHERE id = ?"), {id}) == 0)
        return notFound(res, QStringLiteral("Volume"));
    ServiceContext::sendData(res,
        ctx.store().select(
            QStringLiteral("SELECT doc, id FROM chapters WHERE volume_id = ? ORDER BY id"), {id}));
}

void chapterPages(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM chapters WHERE id = ?"), {id}) == 0)
        return notFound(res, QStringLiteral("Chapter"));
    // Pages are read from plain columns, not from a JSON document, and follow page_index, so ids
    // need not be in reading order.
    QJsonArray pages = ctx.store().select(
        QStringLiteral(
            "SELECT id, chapter_id, page_index, image_url FROM pages WHERE chapter_id = ? "
            "ORDER BY page_index"),
        {id});
    for (auto &&value : pages) {
        QJsonObject page = value.toObject();
        // insert() replaces the value under an existing key, so the stored address gives way to
        // the absolute one.
        page.insert(QStringLiteral("image_url"),
            ctx.absoluteUrl(page.value(QLatin1String("image_url")).toString()));
        value = page;
    }
    ServiceContext::sendData(res, pages);
}

// Raises the counter `key` in an item's document by one and returns the new value. The id must
// belong to an existing item, because the row is used without a check. The key is "view" for
// mangas and "views" for movies and series.
qint64 bumpViews(ServiceContext &ctx, qint64 id, const char *key)
{
    auto row = ctx.store().selectOne(QStringLiteral("SELECT doc FROM items WHERE id = ?"), {id});
    // A missing counter reads as 0, so the first view stores 1.
    const qint64 views = row->value(QLatin1String(key)).toInteger() + 1;
    row->insert(QLatin1String(key), views);
    ctx.store().updateDoc(QStringLiteral("items"), id, *row);
    return views;
}

void movieView(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("movie")))
        return notFound(res, QStringLiteral("Movie"));
    ServiceContext::sendData(
        res, QJsonObject {{QStringLiteral("views"), bumpViews(ctx, id, "views")}});
}

void episodeView(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // The three captures of the route are, in order, the series id, the season number and the
    // episode number. The row's own id is selected too, because the URL does not contain it and
    // the update needs it.
    const auto episode
        = ctx.store().selectOne(QStringLiteral("SELECT doc, id FROM episodes WHERE series_id = ? "
                                               "AND season_number = ? AND episode_number = ?"),
            {ServiceContext::pathId(req, 1), ServiceContext::pathId(req, 2),
                ServiceContext::pathId(req, 3)});
    if (!episode)
        return notFound(res, QStringLiteral("Episode"));
    QJsonObject doc = *episode;
    // Episodes count under "view" in their document, but the answer calls the number "views": a
    // stored 9 is saved and sent as 10.
    const qint64 views = doc.value(QLatin1String("view")).toInteger() + 1;
    doc.insert(QStringLiteral("view"), views);
    ctx.store().updateDoc(
        QStringLiteral("episodes"), doc.value(QLatin1String("id")).toInteger(), doc);
    // An episode view also counts for its series, whose "views" drive the popular and trending
    // orders. The returned series total is dropped; the client gets the episode's count.
    bumpViews(ctx, ServiceContext::pathId(req, 1), "views");
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("views"), views}});
}

void mangaView(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id, QStringLiteral("manga")))
        return notFound(res, QStringLiteral("Manga"));
    // Stored as "view" but answered as "views", so all three view routes reply with the same
    // field.
    ServiceContext::sendData(
        res, QJsonObject {{QStringLiteral("views"), bumpViews(ctx, id, "view")}});
}

} // namespace

// Every route under /api/content is wrapped in logged(); a new one needs the same wrapper to
// appear in the log.
void addContentRoutes(RouteTable &routes)
{
    routes.get("/api/content/featured", logged(featured));
    routes.get("/api/content/trending", logged(trending));
    routes.get("/api/content/movies", logged(movies));
    routes.get("/api/content/series", logged(seriesList));
    routes.get("/api/content/mangas", logged(mangas));
    // The \d+ groups are what pathId() reads in the handlers, so their number and order must fit
    // the indexes used there.
    routes.get(R"(/api/content/movie/(\d+))", logged(movie));
    routes.get(R"(/api/content/movie/(\d+)/credits)", logged(movieCredits));
    routes.get(R"(/api/content/serie/(\d+))", logged(serie));
    routes.get(R"(/api/content/serie/(\d+)/similar)", logged(similar));
    routes.get(R"(/api/content/serie/(\d+)/credits)", logged(serieCredits));
    routes.get(R"(/api/content/serie/(\d+)/seasons)", logged(seasons));
    routes.get(R"(/api/content/season/(\d+)/episodes)", logged(seasonEpisodes));
    routes.get(R"(/api/content/series/(\d+)/episodes)", logged(seriesEpisodes));
    routes.get(R"(/api/content/manga/(\d+))", logged(manga));
    routes.get(R"(/api/content/manga/(\d+)/volumes)", logged(mangaVolumes));
    routes.get(R"(/api/content/manga/(\d+)/chapters)", logged(mangaChapters));
    routes.get(R"(/api/content/volume/(\d+)/chapters)", logged(volumeChapters));
    routes.get(R"(/api/content/chapter/(\d+)/pages)", logged(chapterPages));
    routes.post(R"(/api/content/movie/(\d+)/increment-view)", logged(movieView));
    routes.post(R"(/api/content/serie/(\d+)/season/(\d+)/episode/(\d+)/increment-view)",
        logged(episodeView));
    routes.post(R"(/api/content/manga/(\d+)/increment-view)", logged(mangaView));
    // The admin routes are registered without the wrapper, so reading or clearing the log leaves
    // no entry in it.
    routes.get("/__admin/content-log", contentLog);
    routes.del("/__admin/content-log", clearContentLog);
    routes.post("/__admin/content-shape", contentShape);
}

} // namespace navro::devservice
