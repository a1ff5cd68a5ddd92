// The signed-in user's library under /api/user (bearer): collections (list, one with its titles,
// create, add a title, delete in both forms), favourites and the watch history (list, clear, one
// entry removed by its id); the poster images of the outside movie database under
// /tmdb/t/p/<size>/<name>; and a test control that fills a user's library with many titles
// (POST /__admin/library/bulk {user_id, titles}).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Answers library requests straight from the SQLite store and keeps no state of its own. A handler
// under /api/user first gets the user id from requireUser and stops if there is none; where a body
// is needed it then does the same with jsonBody, and its SQL is bound to that user id. A
// collection keeps its title ids as an array inside its JSON document, while favourites and
// history are rows of their own. Title data is looked up in the catalog when a list is read, so an
// id without a catalog item drops out of the answer.
constexpr qint64 kMaxNameLength = 100;

// The page number counts from 1. paging() guarantees page >= 1 and 1 <= limit <= 100, and both the
// offset arithmetic in the list handlers and the division in pagination() rely on that.
struct Paging
{
    qint64 page = 1;
    qint64 limit = 40;
};

// Out-of-range values are pulled into range instead of refused: page=0 becomes 1, limit=500
// becomes 100, limit=0 becomes 1. A parameter that gives no integer falls back to page 1 or to
// `defaultLimit`.
Paging paging(const httplib::Request &req, qint64 defaultLimit)
{
    Paging p;
    p.page = std::max<qint64>(1, ServiceContext::intParam(req, "page").value_or(1));
    p.limit
        = std::clamp<qint64>(ServiceContext::intParam(req, "limit").value_or(defaultLimit), 1, 100);
    return p;
}

// `total` is the count over all pages, not the size of the current list.
QJsonObject pagination(const Paging &p, qint64 total)
{
    // Division rounded up: 41 rows at limit 40 give (41 + 39) / 40 = 2 pages, 40 rows give 79 / 40
    // = 1. No rows give 0 pages, and then hasNext is false even on page 1.
    const qint64 pages = (total + p.limit - 1) / p.limit;
    return {{QStringLiteral("page"), p.page}, {QStringLiteral("limit"), p.limit},
        {QStringLiteral("total"), total}, {QStringLiteral("totalPages"), pages},
        {QStringLiteral("hasNext"), p.page < pages}};
}

// A catalog title as the lists carry it; a manga also names its manga id.
QJsonObject shaped(QJsonObject item)
{
    // take() reads the helper column and removes it in the same step, so item_kind does not reach
    // the client.
    const QString kind = item.take(QStringLiteral("item_kind")).toString();
    if (kind == QLatin1String("manga"))
        item.insert(QStringLiteral("manga_id"), item.value(QLatin1String("id")));
    // A type already in the document wins; the kind from the row only fills the gap.
    if (!item.contains(QLatin1String("type")))
        item.insert(QStringLiteral("type"), kind);
    return item;
}

// Gives nothing for an id the catalog does not know. The list handlers skip such entries instead
// of failing the whole request.
std::optional<QJsonObject> title(ServiceContext &ctx, qint64 id)
{
    auto item = ctx.store().item(id);
    if (!item)
        return std::nullopt;
    return shaped(*item);
}

// The titles of these ids in one read, in the order of the ids (unknown ones left out).
QJsonArray titles(ServiceContext &ctx, const QJsonArray &ids)
{
    // The join returns its rows in no promised order, so they are keyed by id first and the id
    // list is walked afterwards to restore the order of the collection.
    QHash<qint64, QJsonObject> found;
    // The ids travel as one JSON array in a single bound parameter that json_each unpacks. The
    // statement text therefore stays the same for a list of any length, and SQLite's limit on
    // bound parameters does not come into play.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT items.doc, items.id, items.kind AS item_kind FROM items "
                       "JOIN json_each(?) AS wanted ON items.id = wanted.value"),
        {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    for (const QJsonValue &row : rows)
        found.insert(row.toObject().value(QLatin1String("id")).toInteger(), row.toObject());
    QJsonArray out;
    // An id that occurs twice in the list gives its title twice, as the hash is only looked up and
    // not emptied.
    for (const QJsonValue &id : ids) {
        const auto it = found.constFind(id.toInteger());
        if (it != found.constEnd())
            out.append(shaped(*it));
    }
    return out;
}

// The fallback is used when the field is missing, empty or not a string, since toString() gives an
// empty text for all three.
QString isoOf(const QJsonObject &doc, const char *key, const char *fallback)
{
    const QString text = doc.value(QLatin1String(key)).toString();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// A collection object; its titles only when `withItems`.
QJsonObject collectionJson(ServiceContext &ctx, const QJsonObject &row, bool withItems)
{
    const QJsonArray ids = row.value(QLatin1String("items")).toArray();
    // QJsonObject does not keep a key whose value is undefined. A field the document lacks, such
    // as color in a collection made by createCollection, is therefore absent from the answer and
    // not null.
    QJsonObject out {{QStringLiteral("id"), row.value(QLatin1String("id"))},
        {QStringLiteral("name"), row.value(QLatin1String("name"))},
        {QStringLiteral("description"), row.value(QLatin1String("description"))},
        {QStringLiteral("color"), row.value(QLatin1String("color"))},
        {QStringLiteral("is_public"), row.value(QLatin1String("is_public"))},
        {QStringLiteral("items_count"), ids.size()},
        {QStringLiteral("created_at"), isoOf(row, "created_at", "2026-01-05T10:00:00Z")},
        {QStringLiteral("updated_at"), isoOf(row, "updated_at", "2026-01-05T10:00:00Z")}};
    if (withItems)
        out.insert(QStringLiteral("items"), titles(ctx, ids));
    return out;
}

// The owner is part of the condition, so another user's collection looks the same as one that does
// not exist and callers answer 404 for both. The row holds the document's fields and the id side
// by side, which is how callers read them.
std::optional<QJsonObject> ownCollection(ServiceContext &ctx, qint64 userId, qint64 id)
{
    return ctx.store().selectOne(
        QStringLiteral("SELECT doc, id FROM collections WHERE id = ? AND user_id = ?"),
        {id, userId});
}

void collections(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    // With page 3 and limit 40 the offset below is (3 - 1) * 40 = 80. A page past the end gives an
    // empty list, with the true total still in the pagination.
    const Paging p = paging(req, 40);
    const qint64 total = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM collections WHERE user_id = ?"), {*userId});
    // ORDER BY id keeps the pages disjoint; without a fixed order SQLite could repeat or skip rows
    // between two requests.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral(
            "SELECT doc, id FROM collections WHERE user_id = ? ORDER BY id LIMIT ? OFFSET ?"),
        {*userId, p.limit, (p.page - 1) * p.limit});
    QJsonArray list;
    // Only the number of titles is sent here, taken from the length of the id array, so listing
    // collections reads nothing from the catalog.
    for (const QJsonValue &row : rows)
        list.append(collectionJson(ctx, row.toObject(), false));
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("collections"), list},
            {QStringLiteral("pagination"), pagination(p, total)}});
}

// The titles of these ids as one JSON text, in the order of the ids (unknown ones left out): the
// stored documents as they are (they hold their id and type), a manga's with its manga id in
// front, so that a collection of thousands of titles is answered without decoding each one.
QByteArray titlesText(ServiceContext &ctx, const QJsonArray &ids)
{
    // The document is selected under the name `text` and is read below as one plain string, while
    // the queries that select `doc` get its fields as part of the row.
    const QJsonArray rows
        = ctx.store().select(QStringLiteral("SELECT id, kind, doc AS text FROM items "
                                            "WHERE id IN (SELECT value FROM json_each(?))"),
            {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    QHash<qint64, QByteArray> texts;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        QByteArray text = row.value(QLatin1String("text")).toString().toUtf8();
        const qint64 id = row.value(QLatin1String("id")).toInteger();
        // Splices the manga id in right after the opening brace: {"id":7,...} becomes
        // {"manga_id":7,"id":7,...}. The trailing comma relies on the document having at least one
        // field, and the brace check leaves alone any text that is not an object.
        if (row.value(QLatin1String("kind")).toString() == QLatin1String("manga")
            && text.startsWith('{'))
            text.insert(1, "\"manga_id\":" + QByteArray::number(id) + ',');
        texts.insert(id, text);
    }
    // The array is assembled by hand, so its commas are this function's job.
    QByteArray out = "[";
    for (const QJsonValue &id : ids) {
        const auto it = texts.constFind(id.toInteger());
        if (it == texts.constEnd())
            continue;
        // The size tells whether a title has been written yet; a size of 1 is just the bracket.
        // Testing the loop position instead would put a comma in front when the first id is
        // unknown: for ids 9, 3, 5 with 9 missing the result must start with title 3.
        if (out.size() > 1)
            out += ',';
        out += *it;
    }
    return out + ']';
}

void collection(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto id = ServiceContext::intParam(req, "id");
    // Without a usable id the store is not asked at all, and the request ends in the same 404 as
    // an unknown collection.
    const auto row = id ? ownCollection(ctx, *userId, *id) : std::nullopt;
    if (!row) {
        ServiceContext::sendError(res, 404, QStringLiteral("Collection not found"),
            QStringLiteral("Collection not found"));
        return;
    }
    // The envelope written around the titles' text as SQLite made it.
    QByteArray data
        = QJsonDocument(collectionJson(ctx, *row, false)).toJson(QJsonDocument::Compact);
    // Drops the closing brace so that items can be added as a last field, then closes the object
    // again. This needs compact JSON, where the brace is the very last byte, and a non-empty
    // object in front of the comma; collectionJson always writes items_count, so the object has
    // fields.
    data.chop(1);
    data += ",\"items\":" + titlesText(ctx, row->value(QLatin1String("items")).toArray()) + '}';
    const QByteArray body = "{\"success\":true,\"data\":" + data + '}';
    res.status = 200;
    // The service's own content type (which the stand-in's server does not compress).
    res.set_content(body.constData(), size_t(body.size()), "application/json; charset=utf-8");
}

void createCollection(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("name")});
    if (!body)
        return;
    // The raw value is kept beside the text so that the type can be checked as well as the
    // content.
    const QJsonValue nameValue = body->value(QLatin1String("name"));
    const QString name = nameValue.toString().trimmed();
    // The length is measured after trimming, so a name of blanks is refused as empty and
    // surrounding blanks do not count. 100 characters pass and 101 do not, counted in QString's
    // UTF-16 units, where an emoji usually takes two or more.
    if (!nameValue.isString() || name.isEmpty() || name.size() > kMaxNameLength) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid name"),
            QStringLiteral("A collection name of 1 to 100 characters is required"));
        return;
    }
    // The name sits inside the JSON document, so the user's collections are all read and compared
    // here. Case is ignored: with "Watch later" present, "watch LATER" gets a 409.
    const QJsonArray mine = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM collections WHERE user_id = ?"), {*userId});
    for (const QJsonValue &row : mine) {
        if (row.toObject()
                .value(QLatin1String("name"))
                .toString()
                .compare(name, Qt::CaseInsensitive)
            == 0) {
            ServiceContext::sendError(res, 409, QStringLiteral("Collection already exists"),
                QStringLiteral("A collection with this name already exists"));
            return;
        }
    }
    const QString now = ServiceContext::nowIso();
    QJsonObject doc {{QStringLiteral("user_id"), *userId}, {QStringLiteral("name"), name},
        {QStringLiteral("description"), body->value(QLatin1String("description")).toString()},
        {QStringLiteral("is_public"), false}, {QStringLiteral("items"), QJsonArray()},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
    // For an insert, exec() gives the id of the new row.
    const qint64 id
        = ctx.store().exec(QStringLiteral("INSERT INTO collections (user_id, doc) VALUES (?, ?)"),
            {*userId, Store::docText(doc)});
    // The id joins the object only after the document has been stored: the row's own column holds
    // it, and here it is needed just for collectionJson.
    doc.insert(QStringLiteral("id"), id);
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Collection created")},
            {QStringLiteral("data"), collectionJson(ctx, doc, false)}},
        201);
}

void addToCollection(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(
        req, res, {QStringLiteral("collection_id"), QStringLiteral("content_id")});
    if (!body)
        return;
    const QJsonValue collectionId = body->value(QLatin1String("collection_id"));
    const QJsonValue contentId = body->value(QLatin1String("content_id"));
    // Checked before any conversion, because toInteger() turns a string into 0 and the client
    // would get a misleading 404 instead of a 400. A fraction such as 1.5 still counts as a number
    // here and is then read as 0.
    if (!collectionId.isDouble() || !contentId.isDouble()) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid request"),
            QStringLiteral("collection_id and content_id must be numbers"));
        return;
    }
    // The checks run from collection to title to duplicate, so a request that fails several of
    // them reports the first in that order. Nothing is written until all have passed.
    auto row = ownCollection(ctx, *userId, collectionId.toInteger());
    if (!row) {
        ServiceContext::sendError(res, 404, QStringLiteral("Collection not found"),
            QStringLiteral("Collection not found"));
        return;
    }
    if (!ctx.store().item(contentId.toInteger())) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Content not found"), QStringLiteral("Content not found"));
        return;
    }
    QJsonArray items = row->value(QLatin1String("items")).toArray();
    // The array acts as an ordered set: the refusal here keeps each id single, and appending below
    // keeps the titles in the order they were added.
    if (items.contains(QJsonValue(contentId.toInteger()))) {
        ServiceContext::sendError(res, 409, QStringLiteral("Already in collection"),
            QStringLiteral("This title is already in the collection"));
        return;
    }
    items.append(contentId.toInteger());
    row->insert(QStringLiteral("items"), items);
    row->insert(QStringLiteral("updated_at"), ServiceContext::nowIso());
    // take() lifts the id out of the row before it is written back, so the stored document stays
    // without it, as createCollection stores it. updateDoc needs the id separately to find the
    // row.
    const qint64 id = row->take(QStringLiteral("id")).toInteger();
    ctx.store().updateDoc(QStringLiteral("collections"), id, *row);
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Added to collection")},
            {QStringLiteral("data"),
                QJsonObject {{QStringLiteral("collection_id"), id},
                    {QStringLiteral("content_id"), contentId.toInteger()}}}},
        201);
}

// Shared end of both delete forms; the callers have already settled the user and the body. The
// lookup decides between 404 and success, and the DELETE repeats the owner condition. Only the
// collection row goes, the catalog titles it listed stay.
void removeCollection(ServiceContext &ctx, httplib::Response &res, qint64 userId, qint64 id)
{
    if (!ownCollection(ctx, userId, id)) {
        ServiceContext::sendError(res, 404, QStringLiteral("Collection not found"),
            QStringLiteral("Collection not found"));
        return;
    }
    ctx.store().exec(
        QStringLiteral("DELETE FROM collections WHERE id = ? AND user_id = ?"), {id, userId});
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("id"), id}},
        {{QStringLiteral("message"), QStringLiteral("Collection deleted")}});
}

// DELETE /user/collections {collection_id}.
void deleteCollections(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("collection_id")});
    if (!body)
        return;
    // A value that is not a whole number is read as 0 and goes through the same ownership lookup
    // as any other id.
    removeCollection(ctx, res, *userId, body->value(QLatin1String("collection_id")).toInteger());
}

// DELETE /user/collection {id, delete_collection: true}.
void deleteCollection(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("id")});
    if (!body)
        return;
    // Compares type and value, so the string "true", the number 1 and a missing field are all
    // refused. Only a JSON true lets the delete go ahead.
    if (body->value(QLatin1String("delete_collection")) != QJsonValue(true)) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid request"),
            QStringLiteral("delete_collection must be true"));
        return;
    }
    removeCollection(ctx, res, *userId, body->value(QLatin1String("id")).toInteger());
}

void favorites(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const Paging p = paging(req, 40);
    const qint64 total = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM favorites WHERE user_id = ?"), {*userId});
    // Newest first; content_id breaks ties between favourites created at the same moment, so that
    // paging stays stable.
    const QJsonArray rows
        = ctx.store().select(QStringLiteral("SELECT content_id FROM favorites WHERE user_id = ? "
                                            "ORDER BY created DESC, content_id LIMIT ? OFFSET ?"),
            {*userId, p.limit, (p.page - 1) * p.limit});
    QJsonArray list;
    // A favourite without a catalog item is skipped, yet it is still part of `total`. A page can
    // thus hold fewer than `limit` entries without being the last, and clients should go by
    // hasNext.
    for (const QJsonValue &row : rows) {
        if (auto item = title(ctx, row.toObject().value(QLatin1String("content_id")).toInteger()))
            list.append(*item);
    }
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("favorites"), list},
            {QStringLiteral("pagination"), pagination(p, total)}});
}

// The length of what was watched, in milliseconds: the episode's or the film's running time.
qint64 durationMs(ServiceContext &ctx, const QJsonObject &item, const QJsonValue &episodeId)
{
    // toInteger() gives 0 for a missing running time, which the last line treats as unknown.
    qint64 minutes = item.value(QLatin1String("runtime")).toInteger();
    // A known episode replaces the title's running time even if it has none itself: the result is
    // then the default of 24 minutes, not the length of the series entry. An unknown episode id
    // leaves the title's value in place.
    if (episodeId.isDouble()) {
        const auto episode = ctx.store().selectOne(
            QStringLiteral("SELECT doc, id FROM episodes WHERE id = ?"), {episodeId.toInteger()});
        if (episode)
            minutes = episode->value(QLatin1String("runtime")).toInteger();
    }
    // 45 minutes give 45 * 60'000 = 2'700'000 ms; an unknown length gives 24 * 60'000 = 1'440'000
    // ms.
    return (minutes > 0 ? minutes : 24) * 60'000;
}

void history(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const Paging p = paging(req, 40);
    const qint64 total = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM history WHERE user_id = ?"), {*userId});
    // The rowid is handed out as the entry's id, and removeHistoryEntry takes that same number
    // back. It also breaks ties between entries updated in the same second.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT rowid AS entry_id, content_id, episode_id, progress, updated "
                       "FROM history WHERE user_id = ? ORDER BY updated DESC, rowid DESC "
                       "LIMIT ? OFFSET ?"),
        {*userId, p.limit, (p.page - 1) * p.limit});
    QJsonArray list;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        auto item = title(ctx, row.value(QLatin1String("content_id")).toInteger());
        // As with favourites, an entry whose title is gone is left out of the list but stays in
        // the total.
        if (!item)
            continue;
        const qint64 id = item->value(QLatin1String("id")).toInteger();
        // The page the title plays on.
        item->insert(
            QStringLiteral("self"), ctx.absoluteUrl(QStringLiteral("/media/embed/%1").arg(id)));
        const QJsonValue episodeId = row.value(QLatin1String("episode_id"));
        const qint64 duration = durationMs(ctx, *item, episodeId);
        const double progress = row.value(QLatin1String("progress")).toDouble();
        // Progress is stored as a percentage and sent as a position: 37 percent of 2'700'000 ms is
        // 999'000 ms. Because it is worked out from the current running time, the position moves
        // if the catalog's runtime changes.
        QJsonObject entry {{QStringLiteral("id"), row.value(QLatin1String("entry_id"))},
            {QStringLiteral("content"), *item},
            {QStringLiteral("position"), qint64(double(duration) * progress / 100.0)},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("updated_at"), row.value(QLatin1String("updated"))}};
        // For films the column is NULL, so the key is left out altogether instead of being sent as
        // null.
        if (episodeId.isDouble())
            entry.insert(QStringLiteral("episode_id"), episodeId);
        list.append(entry);
    }
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("history"), list},
            {QStringLiteral("pagination"), pagination(p, total)}});
}

void clearHistory(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    // For a delete, exec() gives the number of rows removed. Clearing an empty history is not an
    // error and is answered like any other clear.
    const qint64 removed
        = ctx.store().exec(QStringLiteral("DELETE FROM history WHERE user_id = ?"), {*userId});
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("removed"), removed}},
        {{QStringLiteral("message"), QStringLiteral("Watch history cleared")}});
}

void removeHistoryEntry(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const qint64 entryId = ServiceContext::pathId(req);
    // The owner condition is in the statement itself, so no lookup is needed first: an entry of
    // another user removes nothing and gets the same 404 as an unknown id.
    const qint64 removed = ctx.store().exec(
        QStringLiteral("DELETE FROM history WHERE rowid = ? AND user_id = ?"), {entryId, *userId});
    if (removed < 1) {
        ServiceContext::sendError(res, 404, QStringLiteral("History entry not found"),
            QStringLiteral("History entry not found"));
        return;
    }
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("id"), entryId}},
        {{QStringLiteral("message"), QStringLiteral("Removed from history")}});
}

// /tmdb/t/p/<size>/<name>: one of the generated posters, the same one for the same name.
void tmdbImage(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,120}$"));
    // Group 1 of the route is the size. It is not read, so every size of a name gives the same
    // file.
    const QString name = QString::fromStdString(req.matches[2].str());
    if (!valid.match(name).hasMatch()) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Not found"), QStringLiteral("No such file"));
        return;
    }
    // The requested name only picks a number and does not become part of the file path. A hash
    // gives the same number in every run, which Qt's seeded qHash would not.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    // The first two digest bytes form a number from 0 to 65535 that is reduced to 1..90: bytes 1
    // and 2 give 258, 258 % 90 = 78, so poster_79.jpg. The casts matter because char may be
    // signed, and a negative byte could lead to an index below 1.
    const int index = 1 + int(quint8(digest[0]) * 256 + quint8(digest[1])) % 90;
    QFile file(ctx.settings().mediaDir + QStringLiteral("/poster/poster_%1.jpg").arg(index));
    if (!file.open(QIODevice::ReadOnly)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Not found"), QStringLiteral("No such file"));
        return;
    }
    const QByteArray bytes = file.readAll();
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(bytes.constData(), size_t(bytes.size()), "image/jpeg");
}

// POST /__admin/library/bulk {user_id, titles}: `titles` new films (copies of the catalog's
// films), one collection holding all of them and a history entry for each.
void bulk(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("user_id")});
    if (!body)
        return;
    // The user comes from the body and not from a bearer token, so a test can fill any existing
    // user's library.
    const qint64 userId = body->value(QLatin1String("user_id")).toInteger();
    // A missing or non-numeric count means 2000; 0 becomes 1 and 50000 becomes 10000. The answer
    // reports the count after this adjustment.
    const qint64 count
        = std::clamp<qint64>(body->value(QLatin1String("titles")).toInteger(2000), 1, 10000);
    const QJsonArray films = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM items WHERE kind = 'movie' ORDER BY id"));
    // Has to come before BEGIN: an early return after it would leave the transaction open. An
    // empty film list would also make the modulo below divide by zero.
    if (films.isEmpty() || !ctx.user(userId)) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("unknown user or empty catalog"));
        return;
    }
    // One transaction around everything, so that thousands of inserts are committed once and not
    // one by one.
    ctx.store().exec(QStringLiteral("BEGIN"));
    QJsonArray ids;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (qint64 i = 0; i < count; ++i) {
        // Wraps around the catalog when more titles are wanted than it has films: with 3 films, i
        // = 4 copies film 1 (counted from 0) and names it with " #5".
        QJsonObject doc = films.at(i % films.size()).toObject();
        // The row read above carries the source film's id. It is removed so that the copy does not
        // go into the store under the id of its original; insertItem returns the new one.
        doc.remove(QStringLiteral("id"));
        doc.insert(QStringLiteral("title"),
            QString(
                doc.value(QLatin1String("title")).toString() + QStringLiteral(" #%1").arg(i + 1)));
        doc.insert(QStringLiteral("featured"), 0);
        const qint64 id = ctx.store().insertItem(QStringLiteral("movie"), doc);
        ids.append(id);
        // Progress is spread over 0 to 99: i = 3 gives 111 % 100 = 11, and as 37 shares no factor
        // with 100, each hundred entries use every value once. Each entry is one second older than
        // the one before, so history(), which sorts newest first, lists the copies in the order
        // they were made.
        ctx.store().exec(
            QStringLiteral("INSERT OR REPLACE INTO history (user_id, content_id, episode_id, "
                           "progress, updated) VALUES (?, ?, NULL, ?, ?)"),
            {userId, id, double((i * 37) % 100),
                start.addSecs(-i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    const QString now = ServiceContext::nowIso();
    // Built only now because it needs the full id list. It is inserted directly, without the name
    // comparison createCollection makes.
    const QJsonObject collectionDoc {{QStringLiteral("user_id"), userId},
        {QStringLiteral("name"), QStringLiteral("Everything")},
        {QStringLiteral("description"), QString()}, {QStringLiteral("is_public"), false},
        {QStringLiteral("items"), ids}, {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now}};
    const qint64 collectionId
        = ctx.store().exec(QStringLiteral("INSERT INTO collections (user_id, doc) VALUES (?, ?)"),
            {userId, Store::docText(collectionDoc)});
    ctx.store().exec(QStringLiteral("COMMIT"));
    ServiceContext::sendData(res,
        QJsonObject {
            {QStringLiteral("collection_id"), collectionId}, {QStringLiteral("titles"), count}});
}

} // namespace

// One path carries several actions told apart by the HTTP method. The digits-only pattern for a
// history entry cannot match "clear", so those two do not compete. The capture groups are a
// contract with the handlers: tmdbImage reads the name from group 2.
void addLibraryRoutes(RouteTable &routes)
{
    routes.get("/api/user/collections", collections);
    routes.post("/api/user/collections", createCollection);
    routes.del("/api/user/collections", deleteCollections);
    routes.get("/api/user/collection", collection);
    routes.post("/api/user/collection", addToCollection);
    routes.del("/api/user/collection", deleteCollection);
    routes.get("/api/user/favorites", favorites);
    routes.get("/api/user/history", history);
    routes.del("/api/user/history/clear", clearHistory);
    routes.del(R"(/api/user/history/(\d+))", removeHistoryEntry);
    routes.getFile(R"(/tmdb/t/p/(w200|w300|w500)/([^/]+))", tmdbImage);
    routes.post("/__admin/library/bulk", bulk);
}

} // namespace navro::devservice
