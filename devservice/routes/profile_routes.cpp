// Profile calls under /api/user: the experience summary, badges and history of the signed-in
// user, the leaderboard, public profiles by id and the activity figures.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Answers the profile screens from the user record, the badge tables and a list of experience
// events. The events pass through one chain: eventsOf loads or makes them newest first, inPeriod
// cuts them to a time window and sum adds them up; the summary, history and leaderboard handlers
// build on that chain. All-time totals come from the user record instead of the events. Handlers
// for the signed-in user stop when requireUser yields no id, while the leaderboard and the lookups
// by id work without one.
struct Event
{
    qint64 id = 0;
    qint64 xp = 0;
    QString action;
    QDateTime created;
    QJsonValue contentId;
};

// The user's experience events, newest first: the recorded ones, or (for seed users without
// any) a steady history made from their total so the screens have something to page through.
QList<Event> eventsOf(ServiceContext &ctx, qint64 userId)
{
    QList<Event> events;
    const QJsonArray rows = ctx.store().select(
        QStringLiteral("SELECT doc, id FROM xp_events WHERE user_id = ? ORDER BY id DESC"),
        {userId});
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        // The values fill Event by position, so their order must follow the order of its fields.
        events.append({o.value(QLatin1String("id")).toInteger(),
            o.value(QLatin1String("xp")).toInteger(), o.value(QLatin1String("action")).toString(),
            QDateTime::fromString(o.value(QLatin1String("created")).toString(), Qt::ISODate),
            o.value(QLatin1String("content_id"))});
    }
    // Recorded events replace the made history entirely; the two are not mixed. One recorded event
    // is enough to switch a user over.
    if (!events.isEmpty())
        return events;
    const auto user = ctx.user(userId);
    if (!user)
        return events;
    static const char *actions[] = {"view_content", "create_comment", "receive_like", "create_post",
        "reply_comment", "lose_like", "site_engagement"};
    static const qint64 amounts[] = {5, 10, 2, 25, 8, -2, 3};
    const qint64 total = user->value(QLatin1String("xp")).toInteger();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One made event for each 60 points, at most 45: a total of 600 gives 10 events, 59 gives none
    // and 6000 stops at 45.
    const int count = int(std::clamp<qint64>(total / 60, 0, 45));
    for (int i = 0; i < count; ++i) {
        // Picks the same index in both tables, so the two must stay parallel and the 7 must equal
        // their length. The user id shifts the starting point: user 3 begins with create_post for
        // 25, and at i = 5 reaches index 1, create_comment for 10.
        const int kind = (i + int(userId)) % 7;
        // Ids run down from 1000 * userId + count to 1000 * userId + 1, so newer events have
        // higher ids, as with recorded ones, and the limit of 45 keeps users' ranges apart. Events
        // lie nine hours apart, with a start ten minutes earlier per user id. Times count back
        // from the current moment, so they move with each call.
        events.append(
            {qint64(1000 * userId + count - i), amounts[kind], QString::fromLatin1(actions[kind]),
                now.addSecs(-qint64(i) * 9 * 3600 - 600 * userId), QJsonValue(qint64(1 + i % 20))});
    }
    return events;
}

// The windows roll back 7 or 30 days from now and do not follow calendar weeks or months. Any
// other period, "all_time" included, gives an invalid date, which inPeriod takes to mean no lower
// limit.
QDateTime periodStart(const QString &period)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (period == QLatin1String("weekly"))
        return now.addDays(-7);
    if (period == QLatin1String("monthly"))
        return now.addDays(-30);
    return {};
}

QList<Event> inPeriod(const QList<Event> &events, const QString &period)
{
    const QDateTime start = periodStart(period);
    QList<Event> out;
    for (const Event &e : events) {
        if (!start.isValid() || e.created >= start)
            out.append(e);
    }
    return out;
}

// The result can be negative, since an event such as lose_like carries -2.
qint64 sum(const QList<Event> &events)
{
    qint64 total = 0;
    for (const Event &e : events)
        total += e.xp;
    return total;
}

void summary(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const QJsonObject user = *ctx.user(*userId);
    // Used only for the weekly and monthly sums. The all-time figure is the stored total, because
    // made events need not add up to it.
    const QList<Event> events = eventsOf(ctx, *userId);
    // The level figures of the user record, which follow the client's level rule.
    const qint64 xp = user.value(QLatin1String("xp")).toInteger();
    const qint64 level = user.value(QLatin1String("level")).toInteger();
    const qint64 base = user.value(QLatin1String("current_level_base_xp")).toInteger();
    const qint64 next = user.value(QLatin1String("next_level_xp")).toInteger();
    // This table only lists the tiers for the client; the user's own rank in the answer is read
    // from the user record.
    const QJsonArray tiers {QJsonObject {{"rank", "Beginner"}, {"min_level", 1}},
        QJsonObject {{"rank", "Explorer"}, {"min_level", 3}},
        QJsonObject {{"rank", "Veteran"}, {"min_level", 6}},
        QJsonObject {{"rank", "Legend"}, {"min_level", 12}}};
    // With xp 650, base 500 and next 900 the answer has 150 in the level, 400 for the level and
    // 250 to go. The lower limits keep the figures usable when the thresholds coincide or are
    // passed: xp_for_level stays at least 1, so it can serve as a divisor.
    ServiceContext::sendData(res,
        QJsonObject {{"level", level}, {"xp", xp},
            {"rank", user.value(QLatin1String("rank")).toString(QStringLiteral("Beginner"))},
            {"is_max_level", user.value(QLatin1String("is_max_level"))},
            {"xp_progress", user.value(QLatin1String("xp_progress"))},
            {"xp_in_level", std::max<qint64>(0, xp - base)},
            {"xp_for_level", std::max<qint64>(1, next - base)},
            {"xp_to_next_level", std::max<qint64>(0, next - xp)}, {"history_available", true},
            {"leaderboard_position", user.value(QLatin1String("leaderboard_position"))},
            {"rank_tiers", tiers},
            {"periods",
                QJsonObject {{"weekly", sum(inPeriod(events, QStringLiteral("weekly")))},
                    {"monthly", sum(inPeriod(events, QStringLiteral("monthly")))},
                    {"all_time", xp}}}});
}

void badges(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const QJsonArray rows
        = ctx.store().select(QStringLiteral("SELECT id, doc FROM badges ORDER BY rowid"));
    QJsonArray list;
    qint64 earned = 0;
    for (const QJsonValue &row : rows) {
        QJsonObject badge = row.toObject();
        const qint64 target = badge.value(QLatin1String("target")).toInteger();
        // The aggregate returns a row even when the user has no progress entry, and COALESCE turns
        // its NULL into 0.
        const qint64 current = ctx.store().scalar(
            QStringLiteral(
                "SELECT COALESCE(MAX(current), 0) FROM user_badges WHERE user_id = ? AND "
                "badge_id = ?"),
            {*userId, badge.value(QLatin1String("id")).toString()});
        // A badge with no target, or a target of 0, does not count as earned; otherwise 0 >= 0
        // would award it to everyone.
        const bool done = target > 0 && current >= target;
        earned += done ? 1 : 0;
        badge.insert(QStringLiteral("current"), current);
        badge.insert(QStringLiteral("earned"), done);
        list.append(badge);
    }
    ServiceContext::sendData(
        res, QJsonObject {{"badges", list}, {"earned", earned}, {"total", list.size()}});
}

void history(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    const qint64 page = std::max<qint64>(1, ServiceContext::intParam(req, "page").value_or(1));
    const qint64 limit
        = std::clamp<qint64>(ServiceContext::intParam(req, "limit").value_or(20), 1, 100);
    QString period = ServiceContext::param(req, "period");
    if (period.isEmpty())
        period = QStringLiteral("all_time");
    const QList<Event> events = inPeriod(eventsOf(ctx, *userId), period);
    QJsonArray list;
    // With 45 events and a limit of 20, page 3 covers indexes 40 to 44. A page past the end starts
    // beyond the upper bound, so the loop does not run and the list is empty.
    for (qint64 i = (page - 1) * limit; i < std::min<qint64>(events.size(), page * limit); ++i) {
        const Event &e = events.at(i);
        list.append(QJsonObject {{"id", e.id}, {"xp", e.xp}, {"action", e.action},
            {"created", e.created.toString(Qt::ISODate)}, {"content_id", e.contentId}});
    }
    // The total and has_more refer to the events left after the period filter. history_since is
    // taken from the last entry of the newest-first list, or is null when there is none.
    ServiceContext::sendData(res,
        QJsonObject {{"events", list}, {"page", page}, {"total", events.size()},
            {"has_more", page * limit < events.size()}, {"history_available", true},
            {"history_since",
                events.isEmpty() ? QJsonValue() : events.last().created.toString(Qt::ISODate)}});
}

void leaderboard(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    QString period = ServiceContext::param(req, "period");
    if (period.isEmpty())
        period = QStringLiteral("weekly");
    const QJsonArray rows = ctx.store().select(QStringLiteral("SELECT id FROM users"));
    QList<std::pair<qint64, qint64>> board; // xp, id
    for (const QJsonValue &row : rows) {
        const qint64 id = row.toObject().value(QLatin1String("id")).toInteger();
        // For the shorter periods, users without recorded events compete with their made history.
        const qint64 xp = period == QLatin1String("all_time")
            ? ctx.user(id)->value(QLatin1String("xp")).toInteger()
            : sum(inPeriod(eventsOf(ctx, id), period));
        if (xp > 0)
            board.append({xp, id});
    }
    // Equal scores are ordered by the lower id, which keeps the order stable between calls: 120
    // for user 7, 120 for user 4 and 80 for user 1 come out as 4, 7, 1.
    std::sort(board.begin(), board.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QJsonArray list;
    for (const auto &[xp, id] : board) {
        const QJsonObject summaryOf = ctx.userSummary(id);
        list.append(
            QJsonObject {{"id", id}, {"username", summaryOf.value(QLatin1String("username"))},
                {"avatar", summaryOf.value(QLatin1String("avatar"))}, {"xp", xp},
                {"is_online", summaryOf.value(QLatin1String("is_online"))}});
    }
    ServiceContext::sendData(res, list);
}

// A user without rows, or an id that does not exist, gives zeros here, so callers that take an id
// from outside must check the user first.
QJsonObject figuresOf(ServiceContext &ctx, qint64 userId)
{
    return {{"watched",
                ctx.store().scalar(
                    QStringLiteral("SELECT COUNT(*) FROM history WHERE user_id = ?"), {userId})},
        {"liked",
            ctx.store().scalar(
                QStringLiteral("SELECT COUNT(*) FROM favorites WHERE user_id = ?"), {userId})},
        {"collections",
            ctx.store().scalar(
                QStringLiteral("SELECT COUNT(*) FROM collections WHERE user_id = ?"), {userId})}};
}

void ownFigures(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = ctx.requireUser(req, res);
    if (!userId)
        return;
    ServiceContext::sendData(res, figuresOf(ctx, *userId));
}

void userProfile(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    // The caller's id, if there is one, goes along with the lookup; signing in is not required.
    const auto user = ctx.user(id, ctx.optionalUser(req));
    if (!user) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return;
    }
    ServiceContext::sendData(res, *user);
}

void userFigures(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const qint64 id = ServiceContext::pathId(req);
    if (!ctx.user(id)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("User not found"));
        return;
    }
    ServiceContext::sendData(res, figuresOf(ctx, id));
}

} // namespace

void addProfileRoutes(RouteTable &routes)
{
    routes.get("/api/user/xp/summary", summary);
    routes.get("/api/user/xp/badges", badges);
    routes.get("/api/user/xp/history", history);
    routes.get("/api/user/leaderboard/full-leaderboard", leaderboard);
    routes.get("/api/user/activity-stats", ownFigures);
    routes.get(R"(/api/user/profile/(\d+))", userProfile);
    routes.get(R"(/api/user/profile/(\d+)/activity-stats)", userFigures);
}

} // namespace navro::devservice
