// Signed-in user calls under /api/user: experience award, watch progress, activity status, the
// unread notification count and suggested users.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

constexpr qint64 kViewXp = 5;

void incrementXp(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    // `requireUser` and `jsonBody` have already filled in the error response when they return
    // nothing, so the handlers here just return.
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res,
        {QStringLiteral("action"), QStringLiteral("content_id"), QStringLiteral("content_type")});
    if (!body)
        return;
    const QString action = body->value(QLatin1String("action")).toString();
    const QString type = body->value(QLatin1String("content_type")).toString();
    // The content id must be a JSON number; the string "12" is refused. It is not looked up, so
    // the award does not depend on the title being in the store.
    if (action != QLatin1String("view_content")
        || !QStringList {QStringLiteral("movie"), QStringLiteral("episode"),
            QStringLiteral("manga")}
                .contains(type)
        || !body->value(QLatin1String("content_id")).isDouble()) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid experience action"),
            QStringLiteral("Unknown action, content type or content id"));
        return;
    }
    // The store returns the fields of `doc` at the top level of the row. Only `doc` is selected
    // because the row is written back as the document below, and a further column would end up in
    // it.
    auto doc
        = *ctx.store().selectOne(QStringLiteral("SELECT doc FROM users WHERE id = ?"), {*userId});
    // A user without `xp` starts from 0. With 95 points a view gives 100, which is where level 2
    // starts.
    const qint64 xp = doc.value(QLatin1String("xp")).toInteger() + kViewXp;
    doc.insert(QStringLiteral("xp"), xp);
    ctx.store().updateDoc(QStringLiteral("users"), *userId, doc);
    ctx.store().exec(QStringLiteral("INSERT INTO xp_events (user_id, doc) VALUES (?, ?)"),
        {*userId,
            Store::docText({{QStringLiteral("xp"), kViewXp}, {QStringLiteral("action"), action},
                {QStringLiteral("content_id"), body->value(QLatin1String("content_id"))},
                {QStringLiteral("created"), ServiceContext::nowIso()}})});
    // Read again after the update, so that the level is worked out from the new points.
    const auto user = ctx.user(*userId);
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("xp_awarded"), kViewXp}, {QStringLiteral("xp"), xp},
            {QStringLiteral("level"), user->value(QLatin1String("level"))}});
}

void progress(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(
        req, res, {QStringLiteral("content_id"), QStringLiteral("progress")});
    if (!body)
        return;
    const QJsonValue contentId = body->value(QLatin1String("content_id"));
    const QJsonValue value = body->value(QLatin1String("progress"));
    const QJsonValue episodeId = body->value(QLatin1String("episode_id"));
    // 0 and 100 are both accepted, as are fractions. `episode_id` may be absent, null or a number;
    // another type is refused and not silently dropped.
    if (!contentId.isDouble() || !value.isDouble() || value.toDouble() < 0 || value.toDouble() > 100
        || !(episodeId.isUndefined() || episodeId.isNull() || episodeId.isDouble())) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid progress"),
            QStringLiteral("content_id and progress (0-100) are required"));
        return;
    }
    if (!ctx.store().item(contentId.toInteger())) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Content not found"), QStringLiteral("Content not found"));
        return;
    }
    // For a title without an episode an empty QVariant is bound, which stores NULL and not 0, so
    // it cannot be mistaken for an episode id.
    ctx.store().exec(
        QStringLiteral(
            "INSERT OR REPLACE INTO history (user_id, content_id, episode_id, progress, updated) "
            "VALUES (?, ?, ?, ?, ?)"),
        {*userId, contentId.toInteger(),
            episodeId.isDouble() ? QVariant(episodeId.toInteger()) : QVariant(), value.toDouble(),
            ServiceContext::nowSql()});
    QJsonObject saved {
        {QStringLiteral("content_id"), contentId}, {QStringLiteral("progress"), value}};
    // The answer repeats `episode_id` only when a number was sent; a null in the request is left
    // out.
    if (episodeId.isDouble())
        saved.insert(QStringLiteral("episode_id"), episodeId);
    ServiceContext::sendData(res, saved);
}

void status(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res);
    if (!body)
        return;
    const QJsonValue activity = body->value(QLatin1String("activity"));
    // A missing `activity` is undefined, which isNull() does not accept, so the key must be there.
    // Sending null is the way to clear the activity.
    if (!(activity.isNull() || activity.isObject())) {
        ServiceContext::sendError(res, 400, QStringLiteral("Invalid activity"),
            QStringLiteral("activity must be an object or null"));
        return;
    }
    // `updated` is stored in epoch seconds, unlike the text time in `history`, because
    // `ServiceContext::user` subtracts from the clock to decide whether someone is online.
    // Clearing the activity renews it too, so the user still counts as online.
    ctx.store().exec(
        QStringLiteral("INSERT OR REPLACE INTO statuses (user_id, doc, updated) VALUES (?, ?, ?)"),
        {*userId, Store::docText({{QStringLiteral("activity"), activity}}),
            QDateTime::currentSecsSinceEpoch()});
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("activity"), activity}});
}

void unreadCount(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const qint64 unread = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0"),
        {*userId});
    // The count is sent twice, inside `data` and at the top level: {"success": true, "data":
    // {"unread": 3}, "unread": 3}.
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("unread"), unread}},
        QJsonObject {{QStringLiteral("unread"), unread}});
}

void suggested(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    // A missing or unreadable limit becomes 10, and the rest is forced into 1 to 50: 0 gives 1,
    // 200 gives 50, "abc" gives 10.
    const qint64 limit
        = qBound(qint64(1), ServiceContext::intParam(req, "limit").value_or(10), qint64(50));
    // Leaves out the user and those already followed. Equal follower counts are ordered by id,
    // which keeps the result stable between calls.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral(
            "SELECT id, (SELECT COUNT(*) FROM follows WHERE followee = users.id) AS followers "
            "FROM users WHERE id <> ? AND id NOT IN (SELECT followee FROM follows WHERE follower = "
            "?) "
            "ORDER BY followers DESC, id LIMIT ?"),
        {*userId, *userId, limit});
    QJsonArray users;
    for (const QJsonValue &row : rows) {
        const qint64 id = row.toObject().value(QLatin1String("id")).toInteger();
        QJsonObject summary = ctx.userSummary(id, *userId);
        // Counts the people in the middle of a two-step path from the user to the candidate. If
        // user 1 follows 2 and 2 follows 7, then 7 gets a count of 1 and the first reason; with no
        // such person it gets the second.
        const qint64 mutual = ctx.store().scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM follows AS a JOIN follows AS b ON a.followee = b.follower "
                "WHERE a.follower = ? AND b.followee = ?"),
            {*userId, id});
        summary.insert(QStringLiteral("reason"),
            mutual > 0 ? QStringLiteral("Followed by people you follow")
                       : QStringLiteral("Popular on Navro"));
        users.append(summary);
    }
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("users"), users}});
}

} // namespace

void addUserRoutes(RouteTable &routes)
{
    routes.post("/api/user/increment-xp", withContentLog(incrementXp));
    routes.post("/api/user/progress", progress);
    routes.post("/api/user/status", status);
    routes.get("/api/user/notifications/unread-count", unreadCount);
    routes.get("/api/user/suggested", suggested);
}

} // namespace navro::devservice
