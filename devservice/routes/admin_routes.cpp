// Test controls of the stand-in (loopback only, like the whole program): back to the seed,
// tokens for seeded users, planned faults.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

void reset(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    QString error;
    // The faults go first, so they are gone even when resetting the store fails.
    ctx.faults().clear();
    if (!ctx.store().reset(&error)) {
        ServiceContext::sendError(res, 500, QStringLiteral("reset_failed"), error);
        return;
    }
    ServiceContext::sendData(res, QJsonObject {});
}

// {"user_id": 1} or {"username": "alice"}, optional "expires_in" (seconds; negative = already
// expired) and "provider": true (the access token doubles as the refresh token).
void token(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res);
    if (!body)
        return;
    // A missing or non-integer id reads as 0, which stands for "not given"; only then is the name
    // looked up. With both {"user_id": 1, "username": "bob"} the id 1 wins.
    qint64 userId = body->value(QLatin1String("user_id")).toInteger();
    if (userId == 0 && body->contains(QLatin1String("username")))
        userId = ctx.store().scalar(QStringLiteral("SELECT id FROM users WHERE username = ?"),
            {body->value(QLatin1String("username")).toString()});
    // An id taken from the body has not been checked against the store yet, so both ways of naming
    // a user end in this test.
    if (userId == 0 || !ctx.user(userId)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("No such user"));
        return;
    }
    // The configured lifetime applies when the field is missing or not a whole number, such as the
    // text "60".
    const qint64 lifetime
        = body->value(QLatin1String("expires_in")).toInteger(ctx.settings().accessTokenLifetime);
    QJsonObject session
        = ctx.issueSession(userId, lifetime, body->value(QLatin1String("provider")).toBool());
    session.insert(QStringLiteral("user_id"), userId);
    ServiceContext::sendData(res, session);
}

// Either token of a pair revokes the session, as the same value is compared with both columns. A
// token that matches nothing is not treated as an error; the caller can tell by the count in the
// answer.
void revoke(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("token")});
    if (!body)
        return;
    const qint64 changed = ctx.store().exec(
        QStringLiteral(
            "UPDATE sessions SET revoked = 2 WHERE access_token = ? OR refresh_token = ?"),
        {body->value(QLatin1String("token")).toString(),
            body->value(QLatin1String("token")).toString()});
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("revoked"), changed}});
}

// {"path": "/api/content/featured", "fault": "status=503", "method": "GET", "count": 1}
// or a canned answer: {"path": ..., "body": <text or JSON>, "status": 200,
// "content_type": "application/json", "fault": "delay=500" (optional)}.
void addFault(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body = ServiceContext::jsonBody(req, res, {QStringLiteral("path")});
    if (!body)
        return;
    QString problem;
    // Presence decides, not the value: "body": null is a canned answer too.
    const bool canned = body->contains(QLatin1String("body"));
    const QString text = body->value(QLatin1String("fault")).toString();
    // A canned answer needs no fault text and then starts from an empty fault. Without a body the
    // text always goes to the parser, even when it is empty.
    auto fault
        = text.isEmpty() && canned ? std::optional<Fault>(Fault {}) : Fault::parse(text, &problem);
    if (!fault) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_fault"), problem);
        return;
    }
    if (canned) {
        const QJsonValue value = body->value(QLatin1String("body"));
        // Text goes out as it stands, without JSON quotes, so a test can also send a body that is
        // not valid JSON.
        if (value.isString())
            fault->body = value.toString().toUtf8();
        else if (value.isObject())
            fault->body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        else if (value.isArray())
            fault->body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        else
            fault->body = QJsonDocument(QJsonArray {value})
                              .toJson(QJsonDocument::Compact)
                              .mid(1)
                              .chopped(1);
        const int status = int(body->value(QLatin1String("status")).toInteger(200));
        if (status < 100 || status > 599) {
            ServiceContext::sendError(res, 400, QStringLiteral("invalid_fault"),
                QStringLiteral("status must be 100..599"));
            return;
        }
        // Replaces a status set by the fault text: with "fault": "status=503" and no "status"
        // field, the canned answer goes out with 200.
        fault->status = status;
        fault->contentType = body->value(QLatin1String("content_type"))
                                 .toString(QStringLiteral("application/json"))
                                 .toUtf8();
    }
    // The plan is stored only after all checks have passed, so a refused request leaves no partial
    // fault behind. A missing method is passed on as an empty string, and a missing count as 1.
    ctx.faults().add(body->value(QLatin1String("method")).toString(),
        body->value(QLatin1String("path")).toString(), *fault,
        int(body->value(QLatin1String("count")).toInteger(1)));
    ServiceContext::sendData(res, QJsonObject {});
}

void clearFaults(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    ctx.faults().clear();
    ServiceContext::sendData(res, QJsonObject {});
}

// Planned faults do not touch this route, so it tells whether the program answers whatever a test
// has set up. It still waits for the store's lock, like the other routes added with get().
void health(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("origin"), ctx.settings().origin}});
}

} // namespace

// The prefix matters: RouteTable::run exempts paths under /__admin/ from faults, so a control
// added under another path could be made to fail by the faults it is meant to manage.
void addAdminRoutes(RouteTable &routes)
{
    routes.post("/__admin/reset", reset);
    routes.post("/__admin/token", token);
    routes.post("/__admin/revoke", revoke);
    routes.post("/__admin/fault", addFault);
    routes.del("/__admin/fault", clearFaults);
    routes.get("/__admin/health", health);
}

} // namespace navro::devservice
