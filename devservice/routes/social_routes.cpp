// Follows and in-application notifications under /api/user: follow, unfollow and the follow
// state, the follower and following lists, and the notifications list with its read marks and
// deletions. Every call but the two lists needs a bearer token; the lists take one when given.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Page size of the follower and following lists when the call gives no limit; a given one may run
// from 1 to 100.
constexpr qint64 kFollowPageSize = 30;
constexpr qint64 kNotificationPageSize = 30;

// Counts both directions from the follows table on each call. No counter is stored, so a count
// taken after setFollow's write already includes the change.
QJsonObject countsOf(ServiceContext &ctx, qint64 userId)
{
    return QJsonObject {
        {QStringLiteral("followers"),
            ctx.store().scalar(
                QStringLiteral("SELECT COUNT(*) FROM follows WHERE followee = ?"), {userId})},
        {QStringLiteral("following"),
            ctx.store().scalar(
                QStringLiteral("SELECT COUNT(*) FROM follows WHERE follower = ?"), {userId})}};
}

// Direction matters: the first id is the one who follows. follows(a, b) says nothing about whether
// b follows a.
bool follows(ServiceContext &ctx, qint64 follower, qint64 followee)
{
    return ctx.store().scalar(
               QStringLiteral("SELECT COUNT(*) FROM follows WHERE follower = ? AND followee = ?"),
               {follower, followee})
        > 0;
}

// The target of a follow call from the JSON body; answers 400 / 404 and returns nullopt when it
// is not a valid other user.
std::optional<qint64> followTarget(ServiceContext &ctx, const httplib::Request &req,
    httplib::Response &res, qint64 viewer, QJsonObject *body = nullptr)
{
    // user_id is named as a required key. As elsewhere, a failed jsonBody leaves nothing more to
    // answer here.
    const auto json = ServiceContext::jsonBody(req, res, {QStringLiteral("user_id")});
    if (!json)
        return std::nullopt;
    const QJsonValue id = json->value(QLatin1String("user_id"));
    // A number in quotes is refused too, since a JSON string is not converted.
    if (!id.isDouble()) {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid user"), QStringLiteral("user_id must be a number"));
        return std::nullopt;
    }
    const qint64 target = id.toInteger();
    // Tested before the user lookup, so the caller's own id gets this 400 without a query. It also
    // holds for unfollowing, as both follow calls pass through here.
    if (target == viewer) {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid user"), QStringLiteral("You cannot follow yourself"));
        return std::nullopt;
    }
    if (!ctx.user(target)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return std::nullopt;
    }
    // Filled after all checks have passed and left alone on failure. postFollow uses it to read
    // action without parsing the request a second time.
    if (body)
        *body = *json;
    return target;
}

// Sends the new state with fresh counts for both users, so a client can update the two profiles
// without another call. It has to run after the write.
void sendFollowAnswer(ServiceContext &ctx, httplib::Response &res, qint64 viewer, qint64 target,
    bool following, bool already)
{
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("user_id"), target},
            {QStringLiteral("is_following"), following}, {QStringLiteral("already"), already},
            {QStringLiteral("counts"), countsOf(ctx, target)},
            {QStringLiteral("viewer_counts"), countsOf(ctx, viewer)}});
}

// Brings the relation to the wanted state and does nothing if it is there already, so repeating a
// call is harmless. A new follow also notifies the target.
void setFollow(ServiceContext &ctx, httplib::Response &res, qint64 viewer, qint64 target, bool on)
{
    // Read before any change, because it decides whether to write and also feeds the already flag
    // at the end.
    const bool before = follows(ctx, viewer, target);
    // The notification is tied to a new follow, so following twice sends one. Unfollowing leaves
    // it in place, and following again after that adds another.
    if (on && !before) {
        ctx.store().exec(
            QStringLiteral("INSERT INTO follows (follower, followee, created) VALUES (?, ?, ?)"),
            {viewer, target, ServiceContext::nowSql()});
        // The id is worked out before the insert because it goes into both the column and the
        // document. COALESCE covers the empty table, where MAX gives NULL and the first id becomes
        // 1.
        const qint64 nextId = ctx.store().scalar(
            QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM notifications"));
        // The target owns the notification and the viewer is its actor. The document has no title
        // or name of the actor; notificationJson looks the actor up when the list is read.
        ctx.store().exec(
            QStringLiteral(
                "INSERT INTO notifications (id, user_id, is_read, doc) VALUES (?, ?, 0, ?)"),
            {nextId, target,
                Store::docText({{QStringLiteral("id"), nextId}, {QStringLiteral("user_id"), target},
                    {QStringLiteral("type"), QStringLiteral("follow")},
                    {QStringLiteral("actor_id"), viewer}, {QStringLiteral("action_id"), viewer},
                    {QStringLiteral("icon"), QString()}, {QStringLiteral("body"), QString()},
                    {QStringLiteral("created"), ServiceContext::nowSql()}})});
    } else if (!on && before) {
        ctx.store().exec(QStringLiteral("DELETE FROM follows WHERE follower = ? AND followee = ?"),
            {viewer, target});
    }
    // already is true when the wanted state equals the earlier one: following someone already
    // followed, or unfollowing someone who was not. Both are successes, not errors.
    sendFollowAnswer(ctx, res, viewer, target, on, on == before);
}

// Serves both directions through the optional action key of the body.
void postFollow(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    QJsonObject body;
    const auto target = followTarget(ctx, req, res, *viewer, &body);
    if (!target)
        return;
    const QString action = body.value(QLatin1String("action")).toString();
    // The exact text "unfollow" removes the follow. A missing action or any other value means
    // follow.
    setFollow(ctx, res, *viewer, *target, action != QLatin1String("unfollow"));
}

// The same as a POST with action "unfollow", but without reading action. The target still comes
// from the JSON body, not from the path or the query.
void deleteFollow(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const auto target = followTarget(ctx, req, res, *viewer);
    if (!target)
        return;
    setFollow(ctx, res, *viewer, *target, false);
}

// Tells whether the caller follows the given user. The id is a query parameter here, and a missing
// one gets the same 404 as an unknown user.
void followState(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto viewer = ctx.requireUser(req, res);
    if (!viewer)
        return;
    const auto target = ServiceContext::intParam(req, "user_id");
    if (!target || !ctx.user(*target)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return;
    }
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("user_id"), *target},
            {QStringLiteral("is_following"), follows(ctx, *viewer, *target)}});
}

// One page of the user's followers or of the people the user follows.
void followList(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res,
    qint64 userId, bool followersList)
{
    if (!ctx.user(userId)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return;
    }
    // The viewer may be absent, and is the person looking at the list, not the user whose list it
    // is.
    const std::optional<qint64> viewer = ctx.optionalUser(req);
    // Pages count from 1; zero and negative numbers are raised to 1, which keeps the offset below
    // from going negative.
    const qint64 page = qMax<qint64>(1, ServiceContext::intParam(req, "page").value_or(1));
    // Values out of range are moved to the nearest bound instead of being refused: 0 becomes 1 and
    // 500 becomes 100. The answer reports the limit in use.
    const qint64 limit = qBound(
        qint64(1), ServiceContext::intParam(req, "limit").value_or(kFollowPageSize), qint64(100));
    // Both queries name their result column id, so the loop below serves either list. The user id
    // as second sort key fixes the order of follows made in the same second, which could otherwise
    // shift between pages.
    const QString sql = followersList
        ? QStringLiteral("SELECT follower AS id FROM follows WHERE followee = ? "
                         "ORDER BY created DESC, follower LIMIT ? OFFSET ?")
        : QStringLiteral("SELECT followee AS id FROM follows WHERE follower = ? "
                         "ORDER BY created DESC, followee LIMIT ? OFFSET ?");
    // Page 3 with a limit of 30 skips 60 rows. A page past the end gives an empty list, not an
    // error.
    const QJsonArray rows = ctx.store().select(sql, {userId, limit, (page - 1) * limit});
    QJsonArray users;
    for (const QJsonValue &row : rows) {
        const qint64 id = row.toObject().value(QLatin1String("id")).toInteger();
        QJsonObject summary = ctx.userSummary(id, viewer);
        // Describes the viewer's relation to the listed person. Without a viewer it is false, so
        // the key is present in either case.
        summary.insert(QStringLiteral("is_following"), viewer ? follows(ctx, *viewer, id) : false);
        users.append(summary);
    }
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("users"), users},
            {QStringLiteral("counts"), countsOf(ctx, userId)}, {QStringLiteral("page"), page},
            {QStringLiteral("limit"), limit}});
}

// Takes the user from the path, while following takes it from the query; from there both share
// followList.
void followers(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    followList(ctx, req, res, ServiceContext::pathId(req), true);
}

void following(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    // Checked here because a query parameter may be missing or not a number, and followList needs
    // a definite id.
    const auto userId = ServiceContext::intParam(req, "user_id");
    if (!userId) {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid user"), QStringLiteral("user_id is required"));
        return;
    }
    followList(ctx, req, res, *userId, false);
}

// Counts by the is_read column, which markRead changes. The list, the two changing calls and the
// test set-up report this number.
qint64 unreadOf(ServiceContext &ctx, qint64 userId)
{
    return ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0"),
        {userId});
}

// `row` holds the stored document's keys with the row's own columns over them.
QJsonObject notificationJson(ServiceContext &ctx, const QJsonObject &row)
{
    // A second name for the same object: it marks which values come from the document and which
    // from the columns.
    const QJsonObject &doc = row;
    QJsonObject n;
    n.insert(QStringLiteral("id"), row.value(QLatin1String("id")));
    n.insert(QStringLiteral("type"), doc.value(QLatin1String("type")));
    // Taken from the column, where it is stored as 0 or 1, and turned into a JSON boolean.
    n.insert(QStringLiteral("is_read"), row.value(QLatin1String("is_read")).toInteger() != 0);
    n.insert(QStringLiteral("created"), doc.value(QLatin1String("created")));
    n.insert(QStringLiteral("action_id"), doc.value(QLatin1String("action_id")));
    // Inserting an Undefined value leaves no key in a QJsonObject. Follow notifications store no
    // title, so their answer has none either.
    n.insert(QStringLiteral("title"), doc.value(QLatin1String("title")));
    n.insert(QStringLiteral("icon"), doc.value(QLatin1String("icon")));
    n.insert(QStringLiteral("body"), doc.value(QLatin1String("body")));
    const QJsonValue actorId = doc.value(QLatin1String("actor_id"));
    // The actor is read from the user's current record, so a changed name or avatar shows in old
    // notifications too. With no numeric actor_id, or a user that is not found, the actor key is
    // missing and clients must allow for that.
    if (actorId.isDouble()) {
        if (const auto actor = ctx.user(actorId.toInteger())) {
            n.insert(QStringLiteral("actor"),
                QJsonObject {{QStringLiteral("id"), actor->value(QLatin1String("id"))},
                    {QStringLiteral("username"), actor->value(QLatin1String("username"))},
                    {QStringLiteral("name"), actor->value(QLatin1String("display_name"))},
                    {QStringLiteral("avatar"), actor->value(QLatin1String("avatar"))}});
        }
    }
    return n;
}

// Sends one page plus the figures a client needs to go on: total covers read and unread ones,
// unread covers all pages and not just this one.
void notifications(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const qint64 page = qMax<qint64>(1, ServiceContext::intParam(req, "page").value_or(1));
    const qint64 limit = qBound(qint64(1),
        ServiceContext::intParam(req, "limit").value_or(kNotificationPageSize), qint64(100));
    const qint64 total = ctx.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ?"), {*userId});
    // The time lives inside the JSON document, hence json_extract. Its form, year first and with
    // leading zeros, sorts as text in the order of time, and the higher id comes first when two
    // times are equal.
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT id, is_read, doc FROM notifications WHERE user_id = ? "
                       "ORDER BY json_extract(doc, '$.created') DESC, id DESC LIMIT ? OFFSET ?"),
        {*userId, limit, (page - 1) * limit});
    QJsonArray items;
    for (const QJsonValue &row : rows)
        items.append(notificationJson(ctx, row.toObject()));
    ServiceContext::sendData(res,
        QJsonObject {{QStringLiteral("notifications"), items},
            {QStringLiteral("has_more"), page * limit < total},
            {QStringLiteral("unread"), unreadOf(ctx, *userId)}, {QStringLiteral("page"), page},
            {QStringLiteral("total"), total}});
}

// Marks one notification or all of them as read. It changes the column alone and leaves the
// document untouched, which is why readers must take is_read from the column.
void markRead(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const auto body = ServiceContext::jsonBody(req, res);
    if (!body)
        return;
    // all has to be the JSON value true, since toBool gives false for a number or a string. If all
    // is true, an id in the same body is ignored.
    if (body->value(QLatin1String("all")).toBool()) {
        ctx.store().exec(
            QStringLiteral("UPDATE notifications SET is_read = 1 WHERE user_id = ?"), {*userId});
    } else if (body->value(QLatin1String("id")).isDouble()) {
        // Only the caller's own notification is touched.
        ctx.store().exec(
            QStringLiteral("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?"),
            {body->value(QLatin1String("id")).toInteger(), *userId});
    } else {
        ServiceContext::sendError(
            res, 400, QStringLiteral("Invalid request"), QStringLiteral("all or id is required"));
        return;
    }
    // Counted after the update. The number goes out both in the data and as an extra field of the
    // answer.
    const qint64 unread = unreadOf(ctx, *userId);
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("unread"), unread}},
        QJsonObject {{QStringLiteral("unread"), unread}});
}

void deleteNotification(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const qint64 id = ServiceContext::pathId(req);
    // For a DELETE the result of exec is used as the number of rows removed, unlike the insert of
    // a content request, where it is the new id.
    const qint64 removed = ctx.store().exec(
        QStringLiteral("DELETE FROM notifications WHERE id = ? AND user_id = ?"), {id, *userId});
    // Zero rows means that the id is unknown or belongs to another user; the answer does not tell
    // the two apart. Deleting the same one twice gives a 404 the second time.
    if (removed == 0) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("Not found"), QStringLiteral("Notification not found"));
        return;
    }
    const qint64 unread = unreadOf(ctx, *userId);
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("unread"), unread}},
        QJsonObject {{QStringLiteral("unread"), unread}});
}

// Test set-up: {"user_id", "count", optional "type"} adds that many unread notifications from
// Carol (3), older than every seeded one, so that lists run over several pages.
void addNotifications(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body
        = ServiceContext::jsonBody(req, res, {QStringLiteral("user_id"), QStringLiteral("count")});
    if (!body)
        return;
    const qint64 userId = body->value(QLatin1String("user_id")).toInteger();
    // A negative count adds nothing and a large one stops at 500. The call still answers with the
    // unread number.
    const qint64 count
        = qBound(qint64(0), body->value(QLatin1String("count")).toInteger(), qint64(500));
    // The default also applies when type is present but not a string.
    const QString type = body->value(QLatin1String("type")).toString(QStringLiteral("mention"));
    for (qint64 i = 0; i < count; ++i) {
        // Asked again in each round, because the insert below has just raised the highest id.
        const qint64 nextId = ctx.store().scalar(
            QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM notifications"));
        // Each one is a minute older than the one before, counting back from the start of 2025 in
        // UTC: i = 0 gives 2024-12-31 23:59:00, i = 1 gives 23:58:00 and i = 499 gives 15:40:00.
        // The list therefore shows them in the order they were added, although their ids rise.
        const QString created = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)
                                    .addSecs(-60 * (i + 1))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ctx.store().exec(
            QStringLiteral(
                "INSERT INTO notifications (id, user_id, is_read, doc) VALUES (?, ?, 0, ?)"),
            {nextId, userId,
                Store::docText({{QStringLiteral("id"), nextId}, {QStringLiteral("user_id"), userId},
                    {QStringLiteral("type"), type}, {QStringLiteral("actor_id"), 3},
                    {QStringLiteral("action_id"), 3}, {QStringLiteral("icon"), QString()},
                    {QStringLiteral("body"), QString()}, {QStringLiteral("created"), created}})});
    }
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("unread"), unreadOf(ctx, userId)}});
}

} // namespace

// One path serves follow, unfollow and state by its method. The patterns with a digit group belong
// to the handlers that call pathId, so the group has to stay when a path changes.
void addSocialRoutes(RouteTable &routes)
{
    routes.post("/__admin/notifications", addNotifications);
    routes.post("/api/user/follow", postFollow);
    routes.del("/api/user/follow", deleteFollow);
    routes.get("/api/user/follow", followState);
    routes.get(R"(/api/user/followers/(\d+))", followers);
    routes.get("/api/user/following", following);
    routes.get("/api/user/notifications", notifications);
    routes.post("/api/user/notifications/read", markRead);
    routes.del(R"(/api/user/notifications/(\d+))", deleteNotification);
}

} // namespace navro::devservice
