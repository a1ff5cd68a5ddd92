// Community reads: the post list and a thread's comments (keyed by a bare id: a post, or a
// catalog item), and the reactions of any item (/api/like/{id}).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Turns search text into a LIKE pattern that matches it anywhere, taking % and _ literally:
// "50%_a" becomes "%50\%\_a%". The query using it must say ESCAPE '\', or the backslashes would be
// matched as ordinary characters.
QString likePattern(const QString &text)
{
    QString escaped = text;
    // Backslashes go first. Done last, this step would double the ones added for % and _, turning
    // "\%" into "\\%", which means a literal backslash followed by a wildcard.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Moderators (account type "admin") may edit and delete what others wrote.
bool isModerator(ServiceContext &ctx, std::optional<qint64> viewer)
{
    // An anonymous reader is never a moderator, so callers may pass an empty viewer.
    if (!viewer)
        return false;
    const auto user = ctx.user(*viewer);
    return user && user->value(QLatin1String("account_type")).toString() == QLatin1String("admin");
}

// Counts are taken from the rows on each call, so there is no stored counter to keep in step when
// a reaction is added, changed or removed. The same object serves the reaction endpoints and is
// merged into each post.
QJsonObject reactionState(ServiceContext &ctx, qint64 itemId, std::optional<qint64> viewer)
{
    // user_reaction is null in two cases: there is no viewer, or the viewer has no row for this
    // item, where value_or supplies an object holding null. Otherwise it is the stored "like" or
    // "down".
    const QJsonValue mine = viewer
        ? ctx.store()
              .selectOne(QStringLiteral(
                             "SELECT reaction FROM reactions WHERE item_id = ? AND user_id = ?"),
                  {itemId, *viewer})
              .value_or(QJsonObject {{QStringLiteral("reaction"), QJsonValue::Null}})
              .value(QLatin1String("reaction"))
        : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("like_count"),
                ctx.store().scalar(
                    QStringLiteral(
                        "SELECT COUNT(*) FROM reactions WHERE item_id = ? AND reaction = 'like'"),
                    {itemId})},
        {QStringLiteral("dislike_count"),
            ctx.store().scalar(
                QStringLiteral(
                    "SELECT COUNT(*) FROM reactions WHERE item_id = ? AND reaction = 'down'"),
                {itemId})},
        {QStringLiteral("user_reaction"), mine}};
}

// Works on its own copy of the stored post and adds what is computed per request: author details,
// the comment count, and reactions as the viewer sees them. The post must carry "id" and
// "user_id".
QJsonObject postJson(ServiceContext &ctx, QJsonObject post, std::optional<qint64> viewer)
{
    const qint64 id = post.value(QLatin1String("id")).toInteger();
    const auto author = ctx.user(post.value(QLatin1String("user_id")).toInteger(), viewer);
    post.remove(QStringLiteral("item_kind"));
    // When the author cannot be loaded, the post is still returned, just without these fields.
    if (author) {
        post.insert(QStringLiteral("username"), author->value(QLatin1String("username")));
        post.insert(QStringLiteral("avatar"), author->value(QLatin1String("avatar")));
        // The first name is the display name up to its first space: "Ann Lee" gives "Ann", and a
        // name without spaces is used whole.
        post.insert(QStringLiteral("firstname"),
            author->value(QLatin1String("display_name"))
                .toString()
                .section(QLatin1Char(' '), 0, 0));
        for (const char *key : {"color", "account_type", "followers_count", "following_count",
                 "is_verified", "is_online"})
            post.insert(QLatin1String(key), author->value(QLatin1String(key)));
        // toBool() turns a missing or null value into false, so clients get a plain boolean here;
        // the keys in the loop above are copied as they are.
        post.insert(
            QStringLiteral("is_following"), author->value(QLatin1String("is_following")).toBool());
    }
    // This counts replies as well as top-level comments, so it can exceed the total given by the
    // comments list, which counts top-level ones only.
    post.insert(QStringLiteral("reply"),
        ctx.store().scalar(
            QStringLiteral("SELECT COUNT(*) FROM comments WHERE post_id = ?"), {id}));
    // The post's own page address (a text, as the post record reads it).
    post.insert(QStringLiteral("self"), QString(QStringLiteral("post-") + QString::number(id)));
    // The keys are copied under the same names, so a post carries the same like_count,
    // dislike_count and user_reaction as /api/like/{id}. A key of the same name in the document is
    // overwritten.
    const QJsonObject reactions = reactionState(ctx, id, viewer);
    for (auto it = reactions.begin(); it != reactions.end(); ++it)
        post.insert(it.key(), it.value());
    return post;
}

// Checks the query first, then settles the viewer, then builds one condition that both the count
// and the page query use.
void posts(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // intParam gives an empty result for a bad number, which value_or below would quietly turn
    // into the default. Checking has_param as well separates the cases: "page=abc" is refused,
    // while a missing page means 1.
    const bool badNumber = (req.has_param("page") && !ServiceContext::intParam(req, "page"))
        || (req.has_param("limit") && !ServiceContext::intParam(req, "limit"));
    // The default applies only when sort is missing; "sort=" sent with no value is refused. An
    // empty feed, by contrast, simply means no feed filter.
    const QString sort
        = req.has_param("sort") ? ServiceContext::param(req, "sort") : QStringLiteral("newest");
    const QString feed = ServiceContext::param(req, "feed");
    if (badNumber || (sort != QLatin1String("newest") && sort != QLatin1String("popular"))
        || !(feed.isEmpty() || feed == QLatin1String("following"))) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid query"),
            QStringLiteral(
                "page and limit are numbers; sort is newest or popular; feed is following"));
        return;
    }
    // A token is optional, but one that is sent must be valid; the following feed needs one.
    std::optional<qint64> viewer;
    // A non-empty feed forces this branch even without the header, which is what guarantees that
    // viewer is set when the follows filter dereferences it below.
    if (req.has_header("Authorization") || !feed.isEmpty()) {
        viewer = ctx.requireUser(req, res);
        if (!viewer)
            return;
    }
    // A page of 0 or below becomes 1, so the offset computed from it cannot be negative.
    const qint64 page = qMax(qint64(1), ServiceContext::intParam(req, "page").value_or(1));
    // Out-of-range limits are pulled in rather than refused: 0 becomes 1 and 500 becomes 100. The
    // lower bound also keeps the page count below from dividing by zero.
    const qint64 limit
        = qBound(qint64(1), ServiceContext::intParam(req, "limit").value_or(20), qint64(100));
    // Only fixed text is added to this condition; values from the request go through ? marks and
    // params. Status 1 is the same condition under which getPost shows a post.
    QString where = QStringLiteral("kind = 'post' AND json_extract(doc, '$.status') = 1");
    // Values must be appended in the order of their ? marks: the search pattern twice, then the
    // viewer, then limit and offset.
    QVariantList params;
    const QString q = ServiceContext::param(req, "q").trimmed();
    // A search of nothing but spaces is empty after trimming and so adds no filter.
    if (!q.isEmpty()) {
        where += QStringLiteral(" AND (json_extract(doc, '$.title') LIKE ? ESCAPE '\\' OR "
                                "json_extract(doc, '$.description') LIKE ? ESCAPE '\\')");
        params << likePattern(q) << likePattern(q);
    }
    if (!feed.isEmpty()) {
        where
            += QStringLiteral(" AND user_id IN (SELECT followee FROM follows WHERE follower = ?)");
        params << *viewer;
    }
    // ORDER BY cannot take its expression from a bound value, so one of two fixed texts is chosen.
    // The closing id DESC settles ties, since otherwise posts with equal likes or dates could
    // change places between pages.
    const QString order = sort == QLatin1String("popular")
        ? QStringLiteral("(SELECT COUNT(*) FROM reactions WHERE item_id = items.id AND reaction = "
                         "'like') DESC, id DESC")
        : QStringLiteral("json_extract(doc, '$.created') DESC, id DESC");
    // The count must run before limit and offset join params, because this statement has no marks
    // for them.
    const qint64 total
        = ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + where, params);
    // Pages start at 1, so page 3 with a limit of 20 skips 40 rows.
    params << limit << (page - 1) * limit;
    const QJsonArray rows = ctx.store().select(QStringLiteral("SELECT doc, id FROM items WHERE ")
            + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        params);
    QJsonArray list;
    // postJson makes several store queries for each row, so the cap on limit also bounds the work
    // of one request.
    for (const QJsonValue &row : rows)
        list.append(postJson(ctx, row.toObject(), viewer));
    // Division rounded up: 41 posts at 20 per page give (41 + 19) / 20 = 3 pages. With no posts
    // the result is 0, and hasNext is false already on page 1.
    const qint64 pages = (total + limit - 1) / limit;
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("posts"), list},
            {QStringLiteral("pagination"),
                QJsonObject {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
                    {QStringLiteral("total"), total}, {QStringLiteral("totalPages"), pages},
                    {QStringLiteral("hasNext"), page < pages}}}});
}

// Builds the client's view of a comment from a row. Callers must select id and user_id next to
// doc, because both are read here.
QJsonObject commentJson(ServiceContext &ctx, QJsonObject comment, std::optional<qint64> viewer)
{
    const qint64 id = comment.value(QLatin1String("id")).toInteger();
    const qint64 authorId = comment.value(QLatin1String("user_id")).toInteger();
    comment.insert(QStringLiteral("author"), ctx.userSummary(authorId));
    // Only direct replies are counted. Since addComment attaches every reply to a top-level
    // comment, the count is 0 for a comment that is itself a reply.
    comment.insert(QStringLiteral("reply_count"),
        ctx.store().scalar(
            QStringLiteral("SELECT COUNT(*) FROM comments WHERE parent_id = ?"), {id}));
    comment.insert(QStringLiteral("likes"),
        ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM comment_reactions WHERE comment_id "
                                          "= ? AND reaction = 'like'"),
            {id}));
    comment.insert(QStringLiteral("dislikes"),
        ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM comment_reactions WHERE comment_id "
                                          "= ? AND reaction = 'down'"),
            {id}));
    // Stays null both for an anonymous reader and for a viewer who has not voted.
    QJsonValue voted = QJsonValue::Null;
    if (viewer) {
        if (const auto mine = ctx.store().selectOne(
                QStringLiteral(
                    "SELECT reaction FROM comment_reactions WHERE comment_id = ? AND user_id = ?"),
                {id, *viewer}))
            voted = mine->value(QLatin1String("reaction"));
    }
    comment.insert(QStringLiteral("voted"), voted);
    // The flag follows the same rule that ownComment enforces, so clients offer editing only where
    // it will be accepted. Thanks to the short circuit, the moderator lookup runs only for a
    // signed-in viewer who is not the author.
    comment.insert(
        QStringLiteral("edit"), viewer && (*viewer == authorId || isModerator(ctx, viewer)));
    // Set to 1 on every comment returned; it is not read from the stored row.
    comment.insert(QStringLiteral("status"), 1);
    return comment;
}

void comments(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 key = ServiceContext::pathId(req);
    // No kind is given, so a thread can hang on any item and not just on a post.
    if (!ctx.store().item(key)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    // Reading works without a token, but once the header is sent it must be valid; a bad one ends
    // the request instead of falling back to the anonymous view.
    std::optional<qint64> viewer;
    if (req.has_header("Authorization")) {
        viewer = ctx.requireUser(req, res);
        if (!viewer)
            return;
    }
    // Unlike in the post list, a malformed page or limit is not refused here but falls back to the
    // default of 1 or 30.
    const qint64 page = qMax(qint64(1), ServiceContext::intParam(req, "page").value_or(1));
    const qint64 limit
        = qBound(qint64(1), ServiceContext::intParam(req, "limit").value_or(30), qint64(100));
    // Paging runs over top-level comments only. The condition must stay the same as in the query
    // below, or totalPages would not fit the rows handed out. Replies are announced by reply_count
    // and fetched through their own endpoint.
    const qint64 total = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM comments WHERE post_id = ? AND parent_id IS NULL"),
        {key});
    // A higher id means a later comment, so the newest threads come first, while replies within a
    // thread are listed oldest first.
    const QJsonArray rows
        = ctx.store().select(QStringLiteral("SELECT doc, id, post_id, parent_id, user_id FROM "
                                            "comments WHERE post_id = ? AND parent_id IS NULL "
                                            "ORDER BY id DESC LIMIT ? OFFSET ?"),
            {key, limit, (page - 1) * limit});
    QJsonArray list;
    for (const QJsonValue &row : rows)
        list.append(commentJson(ctx, row.toObject(), viewer));
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("comments"), list},
            {QStringLiteral("pagination"),
                QJsonObject {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
                    {QStringLiteral("total"), total},
                    {QStringLiteral("totalPages"), (total + limit - 1) / limit}}}});
}

// Reaction answers carry their failures as an error object.
void reactionError(httplib::Response &res, int status, const QString &message)
{
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("success"), false},
            {QStringLiteral("error"), QJsonObject {{QStringLiteral("message"), message}}},
            {QStringLiteral("message"), message}},
        status);
}

// The token is optional: without a viewer the counts are still answered and user_reaction is null.
void reactions(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.store().item(id))
        return reactionError(res, 404, QStringLiteral("Content not found"));
    ServiceContext::sendData(res, reactionState(ctx, id, ctx.optionalUser(req)));
}

// Acts as a switch with one reaction per user and item. From no reaction, "like" sets it; "like"
// again removes it; "down" after "like" replaces it.
void react(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // optionalUser is given no response to write to, so the 401 can be sent in this endpoint's own
    // error shape.
    const auto viewer = ctx.optionalUser(req);
    if (!viewer)
        return reactionError(res, 401, QStringLiteral("Authentication required"));
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("reaction")});
    if (!body)
        return;
    // A reaction that is not a JSON string reads as "" and is refused by the check below. That
    // check also keeps other words out of the table, where the counts would ignore them.
    const QString reaction = body->value(QLatin1String("reaction")).toString();
    if (reaction != QLatin1String("like") && reaction != QLatin1String("down"))
        return reactionError(res, 400, QStringLiteral("Reaction must be like or down"));
    if (!ctx.store().item(id))
        return reactionError(res, 404, QStringLiteral("Content not found"));
    // Sending the current reaction again takes it back.
    const auto current = ctx.store().selectOne(
        QStringLiteral("SELECT reaction FROM reactions WHERE item_id = ? AND user_id = ?"),
        {id, *viewer});
    // The replacement relies on the table having a unique key over item and user; without one,
    // changing from like to down would add a second row.
    if (current && current->value(QLatin1String("reaction")).toString() == reaction)
        ctx.store().exec(QStringLiteral("DELETE FROM reactions WHERE item_id = ? AND user_id = ?"),
            {id, *viewer});
    else
        ctx.store().exec(
            QStringLiteral(
                "INSERT OR REPLACE INTO reactions (item_id, user_id, reaction) VALUES (?, ?, ?)"),
            {id, *viewer, reaction});
    // The state is read after the write, so the answer already includes the caller's change.
    ServiceContext::sendData(res, reactionState(ctx, id, viewer));
}

// A report of a post by a signed-in user: one of the five reasons and optional details of at most
// 1000 characters; a user's second report of the same post replaces the first.
void reportPost(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const qint64 id = ServiceContext::pathId(req);
    // Asking for the kind "post" makes the id of any other item count as not found, so only posts
    // can be reported.
    if (!ctx.store().item(id, QStringLiteral("post"))) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("reason")});
    if (!body)
        return;
    static const QStringList reasons {QStringLiteral("spam"), QStringLiteral("nsfw"),
        QStringLiteral("harassment"), QStringLiteral("spoiler"), QStringLiteral("other")};
    const QString reason = body->value(QLatin1String("reason")).toString();
    // Details may be missing, null or a string. The first two are stored as an empty text, because
    // toString() gives "" for them; a number or an object is refused.
    const QJsonValue details = body->value(QLatin1String("details"));
    if (!reasons.contains(reason)
        || !(details.isUndefined() || details.isNull() || details.isString())
        || details.toString().size() > 1000) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid report"),
            QStringLiteral("reason is one of spam, nsfw, harassment, spoiler, other; details is a "
                           "text of at most 1000 characters"));
        return;
    }
    ctx.store().exec(QStringLiteral("INSERT OR REPLACE INTO reports (post_id, user_id, reason, "
                                    "details) VALUES (?, ?, ?, ?)"),
        {id, *viewer, reason, details.toString()});
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("success"), true}, {QStringLiteral("code"), 200},
            {QStringLiteral("message"), QStringLiteral("Report received")}});
}

// Mutations check who is asking: only the author edits or deletes a comment or a post.
void addComment(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // The checks run in a fixed order: sign-in, body, text length, the item, then the parent.
    // Nothing is written until all of them have passed.
    const qint64 key = ServiceContext::pathId(req);
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("comment")});
    if (!body)
        return;
    // Length is measured after trimming, so a comment of only spaces counts as empty. Exactly 5000
    // characters still pass.
    const QString text = body->value(QLatin1String("comment")).toString().trimmed();
    if (text.isEmpty() || text.size() > 5000) {
        ServiceContext::sendError(res, 400,
            QStringLiteral("Comment must have 1 to 5000 characters"),
            QStringLiteral("Comment must have 1 to 5000 characters"));
        return;
    }
    // Accepts an item of any kind, matching the comments list that reads the same key.
    if (!ctx.store().item(key)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    // Stays unset for a top-level comment, which the list query recognises by parent_id IS NULL.
    QVariant parent;
    // A missing parent_id and an explicit null mean the same: a new top-level comment.
    if (body->contains(QLatin1String("parent_id"))
        && !body->value(QLatin1String("parent_id")).isNull()) {
        qint64 parentId = body->value(QLatin1String("parent_id")).toInteger();
        // A reply to a reply joins the thread of the top-level comment it answers.
        if (const auto replied = ctx.store().selectOne(
                QStringLiteral("SELECT parent_id FROM comments WHERE id = ? AND post_id = ?"),
                {parentId, key})) {
            // Threads are kept two levels deep. If 10 is top-level and 12 answers it, a reply to
            // 12 is stored with parent 10; a reply to 10 finds a null here and keeps 10.
            const QJsonValue top = replied->value(QLatin1String("parent_id"));
            if (!top.isNull() && !top.isUndefined())
                parentId = top.toInteger();
        }
        // This check also covers the case where the lookup above found nothing, so an unknown id
        // or a comment from another thread is refused. After it, parentId is certain to name a
        // top-level comment of this item.
        if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM comments WHERE id = ? AND "
                                              "post_id = ? AND parent_id IS NULL"),
                {parentId, key})
            == 0) {
            ServiceContext::sendError(res, 400, QStringLiteral("Invalid parent comment"),
                QStringLiteral("Replies answer a top-level comment of the same thread"));
            return;
        }
        parent = parentId;
    }
    // The document holds only the content; item, parent and author go into columns, where the
    // queries filter on them.
    const QJsonObject doc {{QStringLiteral("comment"), text},
        {QStringLiteral("spoiler"), body->value(QLatin1String("spoiler")).toBool()},
        {QStringLiteral("created"), ServiceContext::nowIso()}};
    // exec returns the new row's id for this insert, which the read below depends on.
    const qint64 id = ctx.store().exec(
        QStringLiteral(
            "INSERT INTO comments (post_id, parent_id, user_id, doc) VALUES (?, ?, ?, ?)"),
        {key, parent, *viewer, Store::docText(doc)});
    // The row is read back with the same columns the list uses, so a new comment is answered in
    // the same shape as a listed one.
    const auto row = ctx.store().selectOne(
        QStringLiteral("SELECT doc, id, post_id, parent_id, user_id FROM comments WHERE id = ?"),
        {id});
    ServiceContext::sendData(
        res, QJsonObject {{QStringLiteral("comment"), commentJson(ctx, *row, viewer)}});
}

// The comment `id` when the viewer wrote it; answers 401/403/404 otherwise.
std::optional<QJsonObject> ownComment(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, qint64 &viewer)
{
    // viewer is an output that is set only once the sign-in has succeeded. Callers may use it only
    // when a comment is returned; on an empty result the error has already been sent.
    const auto user = ctx.requireUser(req, res);
    if (!user)
        return std::nullopt;
    viewer = *user;
    const auto row = ctx.store().selectOne(
        QStringLiteral("SELECT doc, id, post_id, parent_id, user_id FROM comments WHERE id = ?"),
        {ServiceContext::pathId(req)});
    // Existence is checked before ownership, so an unknown id gives 404 and 403 means the comment
    // is there but belongs to someone else.
    if (!row) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Comment not found"), QStringLiteral("Comment not found"));
        return std::nullopt;
    }
    // The author comparison comes first, so the moderator lookup is needed only for other people's
    // comments.
    if (row->value(QLatin1String("user_id")).toInteger() != viewer && !isModerator(ctx, viewer)) {
        ServiceContext::sendError(res, 403, QStringLiteral("You can only change your own comments"),
            QStringLiteral("You can only change your own comments"));
        return std::nullopt;
    }
    return row;
}

void editComment(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    qint64 viewer = 0;
    // Ownership is settled before the body is parsed, so a caller without the right to edit gets
    // 403 whatever they sent.
    auto row = ownComment(ctx, req, res, viewer);
    if (!row)
        return;
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("comment")});
    if (!body)
        return;
    const QString text = body->value(QLatin1String("comment")).toString().trimmed();
    if (text.isEmpty() || text.size() > 5000) {
        ServiceContext::sendError(res, 400,
            QStringLiteral("Comment must have 1 to 5000 characters"),
            QStringLiteral("Comment must have 1 to 5000 characters"));
        return;
    }
    // The row mixes the document with columns selected beside it. Those four keys are taken out of
    // the copy so they are not written into the document, while the remaining content, such as
    // "spoiler" and "created", is kept.
    QJsonObject doc = *row;
    for (const char *key : {"id", "post_id", "parent_id", "user_id"})
        doc.remove(QLatin1String(key));
    doc.insert(QStringLiteral("comment"), text);
    const qint64 id = row->value(QLatin1String("id")).toInteger();
    ctx.store().updateDoc(QStringLiteral("comments"), id, doc);
    // The untouched row still has the id and user_id that commentJson needs, so setting the new
    // text on it saves a second read.
    row->insert(QStringLiteral("comment"), text);
    ServiceContext::sendData(res, commentJson(ctx, *row, viewer));
}

void deleteComment(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    qint64 viewer = 0;
    const auto row = ownComment(ctx, req, res, viewer);
    if (!row)
        return;
    const qint64 id = row->value(QLatin1String("id")).toInteger();
    // The same id is bound twice: once for the comment itself and once for its replies. One level
    // is enough because replies never have replies of their own; for a reply the second condition
    // matches nothing.
    ctx.store().exec(
        QStringLiteral("DELETE FROM comments WHERE id = ? OR parent_id = ?"), {id, id});
    ServiceContext::sendJson(res, QJsonObject {{QStringLiteral("success"), true}});
}

void replies(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // Checking for the comment first separates an unknown id, answered with 404, from a comment
    // without replies, answered with an empty list.
    if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM comments WHERE id = ?"), {id})
        == 0) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Comment not found"), QStringLiteral("Comment not found"));
        return;
    }
    const qint64 page = qMax(qint64(1), ServiceContext::intParam(req, "page").value_or(1));
    const qint64 limit
        = qBound(qint64(1), ServiceContext::intParam(req, "limit").value_or(50), qint64(100));
    // Ordered by ascending id, so a conversation reads from its oldest reply to its newest.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc, id, post_id, parent_id, user_id FROM comments WHERE parent_id "
                       "= ? ORDER BY id LIMIT ? OFFSET ?"),
        {id, limit, (page - 1) * limit});
    QJsonArray list;
    // This endpoint reads no token and renders replies without a viewer, so voted is null and edit
    // is false in every one.
    for (const QJsonValue &row : rows)
        list.append(commentJson(ctx, row.toObject(), std::nullopt));
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("replies"), list}});
}

void deletePost(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const qint64 id = ServiceContext::pathId(req);
    // Posts share the items table with other kinds; asking for "post" keeps this endpoint from
    // deleting those.
    const auto post = ctx.store().item(id, QStringLiteral("post"));
    if (!post) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    if (post->value(QLatin1String("user_id")).toInteger() != *viewer && !isModerator(ctx, viewer)) {
        ServiceContext::sendError(res, 403, QStringLiteral("You can only delete your own posts"),
            QStringLiteral("You can only delete your own posts"));
        return;
    }
    // Comments and reactions go first and the post last, so at no point do they belong to a post
    // that is already gone.
    ctx.store().exec(QStringLiteral("DELETE FROM comments WHERE post_id = ?"), {id});
    ctx.store().exec(QStringLiteral("DELETE FROM reactions WHERE item_id = ?"), {id});
    ctx.store().exec(QStringLiteral("DELETE FROM items WHERE id = ?"), {id});
    ServiceContext::sendJson(res, QJsonObject {{QStringLiteral("success"), true}});
}

// A comment vote: "like" (up) or "down"; sending the current vote again takes it back.
void voteComment(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Works like react but on comment_reactions, since comments and items are numbered in separate
    // tables and the same number can name one of each.
    const qint64 id = ServiceContext::pathId(req);
    const auto viewer = ctx.optionalUser(req);
    if (!viewer)
        return reactionError(res, 401, QStringLiteral("Authentication required"));
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("reaction")});
    if (!body)
        return;
    const QString reaction = body->value(QLatin1String("reaction")).toString();
    if (reaction != QLatin1String("like") && reaction != QLatin1String("down"))
        return reactionError(res, 400, QStringLiteral("Reaction must be like or down"));
    if (ctx.store().scalar(QStringLiteral("SELECT COUNT(*) FROM comments WHERE id = ?"), {id}) == 0)
        return reactionError(res, 404, QStringLiteral("Comment not found"));
    const auto current = ctx.store().selectOne(
        QStringLiteral(
            "SELECT reaction FROM comment_reactions WHERE comment_id = ? AND user_id = ?"),
        {id, *viewer});
    // A viewer with "down" who sends "down" loses the vote; sending "like" instead replaces it.
    if (current && current->value(QLatin1String("reaction")).toString() == reaction)
        ctx.store().exec(
            QStringLiteral("DELETE FROM comment_reactions WHERE comment_id = ? AND user_id = ?"),
            {id, *viewer});
    else
        ctx.store().exec(QStringLiteral("INSERT OR REPLACE INTO comment_reactions (comment_id, "
                                        "user_id, reaction) VALUES (?, ?, ?)"),
            {id, *viewer, reaction});
    // commentJson is reused to count the votes after the change, so these figures agree with those
    // in the comment list.
    const auto row = ctx.store().selectOne(
        QStringLiteral("SELECT doc, id, post_id, parent_id, user_id FROM comments WHERE id = ?"),
        {id});
    const QJsonObject comment = commentJson(ctx, *row, viewer);
    // The comment's likes, dislikes and voted are renamed to the fields that reactionState uses,
    // so a client can read both reaction answers alike.
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("like_count"), comment.value(QLatin1String("likes"))},
            {QStringLiteral("dislike_count"), comment.value(QLatin1String("dislikes"))},
            {QStringLiteral("user_reaction"), comment.value(QLatin1String("voted"))}});
}

void getPost(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    std::optional<qint64> viewer;
    if (req.has_header("Authorization")) {
        viewer = ctx.requireUser(req, res);
        if (!viewer)
            return;
    }
    const auto stored = ctx.store().item(ServiceContext::pathId(req), QStringLiteral("post"));
    // A post whose status is not 1 is answered exactly like one that does not exist, in line with
    // the list, which leaves it out.
    if (!stored || stored->value(QLatin1String("status")).toInteger() != 1) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    // A post for members only is shown to signed-in readers alone.
    if (!viewer && stored->value(QLatin1String("members_only")).toBool()) {
        ServiceContext::sendError(res, 401, QStringLiteral("Sign in to see this post"),
            QStringLiteral("Sign in to see this post"));
        return;
    }
    ServiceContext::sendData(res, postJson(ctx, *stored, viewer));
}

// 8 * 1024 * 1024 is 8388608 bytes, and as with avatars an image of exactly this size is still
// accepted.
constexpr qint64 kMaxPostImageBytes = 8 * 1024 * 1024;

// The title, description and (multipart only) image of a post form; answers 400/413 and gives
// nullopt when they do not make a post. `image` receives the stored upload's name.
std::optional<QJsonObject> postForm(ServiceContext &ctx, const httplib::Request &req,
    httplib::Response &res, qint64 author, QString &image)
{
    // Both body formats are gathered here first, so the checks on title and description below
    // apply equally to forms and JSON.
    QJsonObject fields;
    if (req.is_multipart_form_data()) {
        // Only these two text parts are read from a form; others are ignored.
        for (const char *name : {"title", "description"}) {
            if (req.has_file(name))
                fields.insert(
                    QLatin1String(name), QString::fromStdString(req.get_file_value(name).content));
        }
        if (req.has_file("image")) {
            const auto file = req.get_file_value("image");
            if (qint64(file.content.size()) > kMaxPostImageBytes) {
                ServiceContext::sendError(res, 413, QStringLiteral("File too large"),
                    QStringLiteral("Post images are at most 8 MB"));
                return std::nullopt;
            }
            // The leading bytes decide the format, as for avatars: the PNG and JPEG signatures, or
            // "RIFF" with "WEBP" at offset 8.
            const QByteArray bytes = QByteArray::fromStdString(file.content);
            QString extension;
            if (bytes.startsWith("\x89PNG"))
                extension = QStringLiteral("png");
            else if (bytes.startsWith("\xFF\xD8"))
                extension = QStringLiteral("jpg");
            else if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
                extension = QStringLiteral("webp");
            if (extension.isEmpty()) {
                ServiceContext::sendError(res, 400, QStringLiteral("Invalid image"),
                    QStringLiteral("Post images must be JPEG, PNG or WebP images"));
                return std::nullopt;
            }
            // For user 7 the name starts with "p7_". The number is that of the uploader, so after
            // a moderator's edit it can differ from the post's author.
            image = QStringLiteral("p%1_%2.%3")
                        .arg(author)
                        .arg(ServiceContext::randomToken("").left(10))
                        .arg(extension);
            const QString type = extension == QLatin1String("jpg")
                ? QStringLiteral("image/jpeg")
                : QString(QStringLiteral("image/") + extension);
            // The row's path carries the "post/" prefix, while the name handed back through image
            // does not.
            ctx.store().exec(QStringLiteral("INSERT OR REPLACE INTO uploads (path, content_type, "
                                            "data) VALUES (?, ?, ?)"),
                {QString(QStringLiteral("post/") + image), type, bytes});
        }
    } else {
        // A JSON post cannot carry a picture: image stays empty, which the callers read as no new
        // upload.
        const auto body = ServiceContext::jsonBody(req, res);
        if (!body)
            return std::nullopt;
        fields = *body;
    }
    const QString title = fields.value(QLatin1String("title")).toString().trimmed();
    const QString description = fields.value(QLatin1String("description")).toString().trimmed();
    // Both limits are inclusive and apply to the trimmed text: a title of 300 characters passes
    // and one of 301 does not.
    if (title.isEmpty() || description.isEmpty() || title.size() > 300
        || description.size() > 20000) {
        ServiceContext::sendError(res, 400, QStringLiteral("Title and description are required"),
            QStringLiteral("A post has a title (up to 300 characters) and a description"));
        return std::nullopt;
    }
    // A new object with just the two checked fields is returned rather than everything that was
    // sent, so a body cannot set keys such as user_id or status.
    return QJsonObject {
        {QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
}

void createPost(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    QString image;
    auto doc = postForm(ctx, req, res, *viewer, image);
    if (!doc)
        return;
    // The author is the signed-in user, and this value is what the later edit and delete checks
    // compare against.
    doc->insert(QStringLiteral("user_id"), *viewer);
    // A post without a picture stores an explicit null instead of an empty string.
    doc->insert(QStringLiteral("image"), image.isEmpty() ? QJsonValue() : QJsonValue(image));
    // Tests make posts that only signed-in readers may open.
    if (!req.is_multipart_form_data()) {
        // The body is parsed a second time because postForm hands back only title and description.
        // toBool() accepts a real JSON true only; the text "true" counts as false.
        const QJsonObject body
            = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        if (body.value(QLatin1String("members_only")).toBool())
            doc->insert(QStringLiteral("members_only"), true);
    }
    // Without status 1 the new post would be missing from the list and answered with 404 when
    // opened.
    doc->insert(QStringLiteral("status"), 1);
    // The list sorts on this stored value directly, so every post must use the same date format
    // for the newest order to hold.
    doc->insert(QStringLiteral("created"), ServiceContext::nowSql());
    // The post is read back by its new id for the answer, so postJson works on the stored item
    // rather than on the document built here.
    const qint64 id = ctx.store().insertItem(QStringLiteral("post"), *doc);
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("success"), true},
            {QStringLiteral("data"), postJson(ctx, *ctx.store().item(id), viewer)}},
        201);
}

// Updates are POSTed to the post's address (not PUT); only the author or a moderator may.
void updatePost(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const qint64 id = ServiceContext::pathId(req);
    // The stored post is changed in place and written back whole, so its author, creation date and
    // status stay as they were, even when a moderator does the editing.
    auto stored = ctx.store().item(id, QStringLiteral("post"));
    if (!stored) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Post not found"), QStringLiteral("Post not found"));
        return;
    }
    if (stored->value(QLatin1String("user_id")).toInteger() != *viewer
        && !isModerator(ctx, viewer)) {
        ServiceContext::sendError(res, 403, QStringLiteral("You can only edit your own posts"),
            QStringLiteral("You can only edit your own posts"));
        return;
    }
    QString image;
    // The same rules apply as for a new post: title and description must both be sent, even if
    // just one of them changes.
    const auto fields = postForm(ctx, req, res, *viewer, image);
    if (!fields)
        return;
    stored->insert(QStringLiteral("title"), fields->value(QLatin1String("title")));
    stored->insert(QStringLiteral("description"), fields->value(QLatin1String("description")));
    // No new picture means keep the old one, so an update cannot remove an image.
    if (!image.isEmpty())
        stored->insert(QStringLiteral("image"), image);
    ctx.store().updateDoc(QStringLiteral("items"), id, *stored);
    ServiceContext::sendData(res, postJson(ctx, *ctx.store().item(id), viewer));
}

} // namespace

// Several paths serve more than one method, for example GET, POST and DELETE on a single post. The
// (\d+) group is the id that handlers obtain through pathId; under /posts/ it names an item, under
// /comments/ a comment, and under /api/like/ an item of any kind.
void addCommunityRoutes(RouteTable &routes)
{
    routes.get("/api/community/posts", posts);
    routes.get(R"(/api/community/posts/(\d+)/comments)", comments);
    routes.post(R"(/api/community/posts/(\d+)/comments)", addComment);
    routes.del(R"(/api/community/posts/(\d+))", deletePost);
    routes.get(R"(/api/community/posts/(\d+))", getPost);
    routes.post("/api/community/posts", createPost);
    routes.post(R"(/api/community/posts/(\d+))", updatePost);
    routes.post(R"(/api/community/comments/(\d+)/reaction)", voteComment);
    routes.put(R"(/api/community/comments/(\d+))", editComment);
    routes.del(R"(/api/community/comments/(\d+))", deleteComment);
    routes.get(R"(/api/community/comments/(\d+)/replies)", replies);
    routes.get(R"(/api/like/(\d+))", reactions);
    routes.post(R"(/api/like/(\d+))", react);
    routes.post(R"(/api/community/posts/(\d+)/report)", reportPost);
}

} // namespace navro::devservice
