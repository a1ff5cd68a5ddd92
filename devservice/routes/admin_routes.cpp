// Test controls of the stand-in (loopback only, like the whole program): back to the seed,
// tokens for seeded users, planned faults.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

void reset(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    QString error;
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
    qint64 userId = body->value(QLatin1String("user_id")).toInteger();
    if (userId == 0 && body->contains(QLatin1String("username")))
        userId = ctx.store().scalar(QStringLiteral("SELECT id FROM users WHERE username = ?"),
            {body->value(QLatin1String("username")).toString()});
    if (userId == 0 || !ctx.user(userId)) {
        ServiceContext::sendError(
            res, 404, QStringLiteral("User not found"), QStringLiteral("No such user"));
        return;
    }
    const qint64 lifetime
        = body->value(QLatin1String("expires_in")).toInteger(ctx.settings().accessTokenLifetime);
    QJsonObject session
        = ctx.issueSession(userId, lifetime, body->value(QLatin1String("provider")).toBool());
    session.insert(QStringLiteral("user_id"), userId);
    ServiceContext::sendData(res, session);
}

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
void addFault(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto body
        = ServiceContext::jsonBody(req, res, {QStringLiteral("path"), QStringLiteral("fault")});
    if (!body)
        return;
    QString problem;
    const auto fault = Fault::parse(body->value(QLatin1String("fault")).toString(), &problem);
    if (!fault) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_fault"), problem);
        return;
    }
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

void health(ServiceContext &ctx, const httplib::Request &, httplib::Response &res)
{
    ServiceContext::sendData(res, QJsonObject {{QStringLiteral("origin"), ctx.settings().origin}});
}

} // namespace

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
