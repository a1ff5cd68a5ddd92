/*
 * Gives the route handlers their shared request parsing, response envelopes, sessions and user
 * objects. A handler typically calls `requireUser`, then `jsonBody`, and stops if either comes
 * back empty, since both have by then written the error response. Successful results leave through
 * `sendData`, which like `sendError` ends in `sendJson`. Sessions written by `issueSession` are
 * what the two token lookups read, all through the one store. User objects are put together on
 * request from the stored document, the follows and the last status, so counts, level and online
 * state are never stored here.
 */
#include "devservice/service_context.h"

#include "app/core/records/level_progress.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>
#include <httplib.h>

namespace navro::devservice {

ServiceContext::ServiceContext(Store &store, FaultPlan &faults, Settings settings)
    : m_store(store)
    , m_faults(faults)
    , m_settings(std::move(settings))
{ }

void ServiceContext::sendJson(httplib::Response &res, const QJsonValue &body, int status)
{
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(QJsonArray {body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    res.status = status;
    res.set_content(text.constData(), size_t(text.size()), "application/json; charset=utf-8");
}

void ServiceContext::sendData(
    httplib::Response &res, const QJsonValue &data, const QJsonObject &extra)
{
    QJsonObject body {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
    // Inserted last, so a key in `extra` named `success` or `data` would replace the standard one.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    sendJson(res, body);
}

void ServiceContext::sendError(
    httplib::Response &res, int status, const QString &code, const QString &message)
{
    sendJson(res,
        QJsonObject {{QStringLiteral("success"), false}, {QStringLiteral("error"), code},
            {QStringLiteral("message"), message}},
        status);
}

QString ServiceContext::param(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

std::optional<qint64> ServiceContext::intParam(const httplib::Request &req, const char *name)
{
    // Absent and unreadable both give nullopt, so callers can cover the two with value_or(). " 25
    // " is read as 25, "2x" as nothing.
    if (!req.has_param(name))
        return std::nullopt;
    bool ok = false;
    const qint64 value = param(req, name).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 ServiceContext::pathId(const httplib::Request &req, int index)
{
    // 0 stands for "no id": it is returned for an index past the groups, for a group that did not
    // match and for digits too large for 64 bits.
    if (index >= int(req.matches.size()))
        return 0;
    return QString::fromStdString(req.matches[index].str()).toLongLong();
}

std::optional<QJsonObject> ServiceContext::jsonBody(
    const httplib::Request &req, httplib::Response &res, const QStringList &required)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    // An empty body fails here too, so a caller that gets a value always has an object. On failure
    // the 400 is already in `res`, and the caller must not write another answer over it.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        sendError(res, 400, QStringLiteral("Invalid JSON body"),
            QStringLiteral("The request body must be a JSON object"));
        return std::nullopt;
    }
    const QJsonObject body = doc.object();
    for (const QString &key : required) {
        // An explicit null counts as missing, while false, 0 and "" pass; checking types and
        // ranges is left to the handler. Only the first missing key, in the order given, is
        // reported.
        if (!body.contains(key) || body.value(key).isNull()) {
            sendError(res, 400, QStringLiteral("Missing field: ") + key,
                QStringLiteral("The field \"") + key + QStringLiteral("\" is required"));
            return std::nullopt;
        }
    }
    return body;
}

namespace {

QString bearerOf(const httplib::Request &req)
{
    const QString header = QString::fromStdString(req.get_header_value("Authorization"));
    // The scheme is matched without regard to case, and 7 is the length of "Bearer " with its
    // space. An empty result covers a missing header, another scheme and a blank token alike.
    if (!header.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        return {};
    return header.mid(7).trimmed();
}

} // namespace

std::optional<qint64> ServiceContext::requireUser(
    const httplib::Request &req, httplib::Response &res)
{
    // Built by hand and not with `sendError`, because the 401 body also carries
    // `error_description`. Returning nullopt lets the checks below refuse and leave in one
    // statement.
    const auto refuse = [&res](const QString &code, const QString &message) {
        sendJson(res,
            QJsonObject {{QStringLiteral("success"), false}, {QStringLiteral("error"), code},
                {QStringLiteral("error_description"), message},
                {QStringLiteral("message"), message}},
            401);
        return std::nullopt;
    };
    const QString token = bearerOf(req);
    if (token.isEmpty())
        return refuse(QStringLiteral("unauthorized"), QStringLiteral("Authentication required"));
    const auto session = m_store.selectOne(
        QStringLiteral("SELECT user_id, expires_at, revoked FROM sessions WHERE access_token = ?"),
        {token});
    if (!session)
        return refuse(
            QStringLiteral("invalid_token"), QStringLiteral("The access token is invalid"));
    // Revocation is tested before expiry, so a session that is both is reported as revoked.
    if (session->value(QLatin1String("revoked")).toInteger() != 0)
        return refuse(
            QStringLiteral("token_revoked"), QStringLiteral("The access token has been revoked"));
    // A token is already dead in the second it expires: with `expires_at` 1000 it works at 999 and
    // is refused at 1000. `optionalUser` draws the line at the same place with its > in SQL.
    if (session->value(QLatin1String("expires_at")).toInteger()
        <= QDateTime::currentSecsSinceEpoch())
        return refuse(
            QStringLiteral("token_expired"), QStringLiteral("The access token has expired"));
    return session->value(QLatin1String("user_id")).toInteger();
}

std::optional<qint64> ServiceContext::optionalUser(const httplib::Request &req)
{
    const QString token = bearerOf(req);
    if (token.isEmpty())
        return std::nullopt;
    // Applies the same conditions as `requireUser` but writes no response: a bad, revoked or
    // expired token makes the caller a guest instead of an error.
    const auto session = m_store.selectOne(
        QStringLiteral("SELECT user_id FROM sessions WHERE access_token = ? AND revoked = 0 "
                       "AND expires_at > ?"),
        {token, QDateTime::currentSecsSinceEpoch()});
    if (!session)
        return std::nullopt;
    return session->value(QLatin1String("user_id")).toInteger();
}

QString ServiceContext::randomToken(const char *prefix)
{
    // The buffer may start uninitialized because it is filled completely, as eight 32-bit words; a
    // new length must stay a multiple of 4. 32 bytes give 43 Base64url characters after the
    // prefix, with the padding left off.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QLatin1String(prefix)
        + QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject ServiceContext::issueSession(
    qint64 userId, qint64 lifetimeSeconds, bool refreshEqualsAccess)
{
    const QString access = randomToken("nzat_");
    const QString refresh = refreshEqualsAccess ? access : randomToken("nzrt_");
    // Taken once, so the stored expiry is exactly the lifetime after the issue time. A lifetime of
    // 0 or less makes a session that is expired from the start.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_store.exec(
        QStringLiteral("INSERT INTO sessions (access_token, refresh_token, user_id, "
                       "issued_at, expires_at, revoked, scope) VALUES (?, ?, ?, ?, ?, 0, ?)"),
        {access, refresh, userId, now.toSecsSinceEpoch(), now.toSecsSinceEpoch() + lifetimeSeconds,
            QStringLiteral("read write")});
    return QJsonObject {
        {QStringLiteral("access_token"), access},
        {QStringLiteral("refresh_token"), refresh},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("expires_in"), lifetimeSeconds},
        {QStringLiteral("issued_at"), now.toString(Qt::ISODate)},
        {QStringLiteral("scope"), QStringLiteral("read write")},
    };
}

std::optional<QJsonObject> ServiceContext::user(qint64 id, std::optional<qint64> viewer)
{
    auto row = m_store.selectOne(QStringLiteral("SELECT doc, id FROM users WHERE id = ?"), {id});
    if (!row)
        return std::nullopt;
    // Works on a copy, so removing the external account ids keeps them out of the answer without
    // touching the stored user.
    QJsonObject u = *row;
    u.remove(QLatin1String("discord_id"));
    u.remove(QLatin1String("google_sub"));
    u.insert(QLatin1String("name"), u.value(QLatin1String("display_name")));
    u.insert(QLatin1String("followers_count"),
        m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM follows WHERE followee = ?"), {id}));
    u.insert(QLatin1String("following_count"),
        m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM follows WHERE follower = ?"), {id}));
    // `is_following` is left out when there is no viewer, so a missing key means "not known" and
    // not "no".
    if (viewer)
        u.insert(QLatin1String("is_following"),
            m_store.scalar(
                QStringLiteral("SELECT COUNT(*) FROM follows WHERE follower = ? AND followee = ?"),
                {*viewer, id})
                > 0);
    // Levels by the client's rule: level n (n >= 2) starts at 100 * 2^(n-2) points.
    const qint64 xp = u.value(QLatin1String("xp")).toInteger();
    const LevelProgress level = LevelProgress::fromXp(xp);
    const qint64 base = LevelProgress::levelStart(level.level);
    // At the top level there is no next start, so `next` equals `base`. With 250 points the level
    // is 3, which runs from 200 to 400: `base` is 200 and `next` is 400.
    const qint64 next = level.isMaxLevel ? base : LevelProgress::levelStart(level.level + 1);
    u.insert(QLatin1String("level"), level.level);
    u.insert(QLatin1String("points"), xp);
    u.insert(QLatin1String("current_level_base_xp"), base);
    u.insert(QLatin1String("next_level_xp"), next);
    u.insert(QLatin1String("xp_for_next_level"), next);
    u.insert(QLatin1String("xp_in_current_level"), level.xpIntoLevel);
    u.insert(QLatin1String("xp_needed_for_current_level"), level.levelSpan);
    u.insert(QLatin1String("xp_progress"), level.progress);
    u.insert(QLatin1String("is_max_level"), level.isMaxLevel);
    // One more than the number of users with strictly more points, so equal scores share a place:
    // 300, 200, 200 and 100 points give 1, 2, 2 and 4.
    u.insert(QLatin1String("leaderboard_position"),
        m_store.scalar(QStringLiteral("SELECT COUNT(*) + 1 FROM users WHERE "
                                      "json_extract(doc, '$.xp') > ?"),
            {xp}));
    const auto status = m_store.selectOne(
        QStringLiteral("SELECT doc, updated FROM statuses WHERE user_id = ?"), {id});
    // Online means a status within the last five minutes; one exactly 300 seconds old is too old.
    // A user who never sent a status is offline and gets neither `current_activity` nor
    // `last_seen`.
    const bool online = status
        && status->value(QLatin1String("updated")).toInteger()
            > QDateTime::currentSecsSinceEpoch() - 300;
    u.insert(QLatin1String("is_online"), online);
    if (status) {
        u.insert(QLatin1String("current_activity"), status->value(QLatin1String("activity")));
        u.insert(QLatin1String("last_seen"),
            QDateTime::fromSecsSinceEpoch(
                status->value(QLatin1String("updated")).toInteger(), QTimeZone::utc())
                .toString(Qt::ISODate));
    }
    // Should the user's own document hold these names, they are dropped, as the status is sent as
    // `current_activity` and `last_seen`.
    u.remove(QLatin1String("updated"));
    u.remove(QLatin1String("activity"));
    return u;
}

QJsonObject ServiceContext::userSummary(qint64 id, std::optional<qint64> viewer)
{
    const auto full = user(id, viewer);
    if (!full)
        return {};
    QJsonObject s;
    // Only the keys listed here pass, so a field added to `user` stays out of summaries until it
    // is named. Keys the full object lacks are skipped, not sent as null, and an unknown id gives
    // an empty object.
    for (const char *key : {"id", "username", "name", "display_name", "avatar", "color",
             "account_type", "is_verified", "is_online", "is_following"}) {
        if (full->contains(QLatin1String(key)))
            s.insert(QLatin1String(key), full->value(QLatin1String(key)));
    }
    return s;
}

QString ServiceContext::absoluteUrl(const QString &path) const
{
    // A full address, http or https, is returned as it is. Otherwise exactly one slash joins the
    // parts: "media/a.png" and "/media/a.png" give the same result.
    if (path.startsWith(QLatin1String("http")))
        return path;
    return m_settings.origin + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

QString ServiceContext::nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString ServiceContext::nowSql()
{
    // UTC in the form of SQLite's own datetime() text, so sorting the strings also sorts the
    // times.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace navro::devservice
