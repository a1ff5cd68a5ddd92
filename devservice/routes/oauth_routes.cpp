// The service's OAuth endpoints: refresh and revocation (form-encoded, OAuth-style error bodies).
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QDateTime>
#include <QJsonObject>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Serves token refresh and revocation on top of the sessions table, with the revoked column as the
// link between the two handlers. Revocation writes 1 to end a single access token and 2 to end the
// whole grant; the refresh handler turns a refresh token away once it finds a 2. Both handlers
// check the client id before they touch the database, and both report failures through one helper
// that builds the error body.
void oauthError(httplib::Response &res, int status, const QString &code, const QString &description)
{
    ServiceContext::sendJson(res,
        QJsonObject {
            {QStringLiteral("error"), code}, {QStringLiteral("error_description"), description}},
        status);
}

// On false the 401 answer is already written to res, so the caller must return at once without
// sending anything more.
bool checkClient(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    if (ServiceContext::param(req, "client_id") != ctx.settings().oauthClientId) {
        oauthError(res, 401, QStringLiteral("invalid_client"),
            QStringLiteral("Client authentication failed"));
        return false;
    }
    return true;
}

void token(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString grantType = ServiceContext::param(req, "grant_type");
    const QString refreshToken = ServiceContext::param(req, "refresh_token");
    if (grantType.isEmpty()) {
        oauthError(
            res, 400, QStringLiteral("invalid_request"), QStringLiteral("grant_type is required"));
        return;
    }
    if (!checkClient(ctx, req, res))
        return;
    if (grantType != QLatin1String("refresh_token")) {
        oauthError(res, 400, QStringLiteral("unsupported_grant_type"),
            QStringLiteral("Only the refresh_token grant is supported"));
        return;
    }
    if (refreshToken.isEmpty()) {
        oauthError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("refresh_token is required"));
        return;
    }
    // Several session rows can carry the same refresh token, since each refresh tags another one
    // with it. Grouping folds them into one row holding the strongest state: rows with 0, 1 and 0
    // give 1 and the refresh goes on, while a single 2 gives 2 and is refused below.
    const auto session = ctx.store().selectOne(
        QStringLiteral("SELECT user_id, MAX(revoked) AS revoked FROM sessions "
                       "WHERE refresh_token = ? GROUP BY user_id"),
        {refreshToken});
    if (!session) {
        oauthError(res, 400, QStringLiteral("invalid_grant"),
            QStringLiteral("The refresh token is invalid"));
        return;
    }
    if (session->value(QLatin1String("revoked")).toInteger() >= 2) {
        oauthError(res, 400, QStringLiteral("invalid_grant"),
            QStringLiteral("The refresh token has been revoked"));
        return;
    }
    // The refresh token stays the same; a new access token is issued under it.
    QJsonObject answer = ctx.issueSession(session->value(QLatin1String("user_id")).toInteger(),
        ctx.settings().accessTokenLifetime, false);
    const QString fresh = answer.value(QLatin1String("access_token")).toString();
    // Ties the new session to the refresh token the client already holds. Without this, a later
    // refresh or revocation by that token would not find the new access token's row.
    ctx.store().exec(QStringLiteral("UPDATE sessions SET refresh_token = ? WHERE access_token = ?"),
        {refreshToken, fresh});
    answer.insert(QStringLiteral("refresh_token"), refreshToken);
    ServiceContext::sendJson(res, answer);
}

void revoke(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const QString token = ServiceContext::param(req, "token");
    if (token.isEmpty()) {
        oauthError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("Invalid token revocation request"));
        return;
    }
    if (!checkClient(ctx, req, res))
        return;
    const QString hint = ServiceContext::param(req, "token_type_hint");
    // A refresh token ends its whole grant; an access token only itself. Unknown tokens are
    // accepted silently, as revocation endpoints do.
    const bool isAccess
        = ctx.store().scalar(
              QStringLiteral("SELECT COUNT(*) FROM sessions WHERE access_token = ?"), {token})
        > 0;
    // The two-argument MAX raises 0 to 1 but leaves a 2 alone, so revoking an access token cannot
    // reopen a grant that was already ended.
    ctx.store().exec(
        QStringLiteral("UPDATE sessions SET revoked = MAX(revoked, 1) WHERE access_token = ?"),
        {token});
    // The hint can only add this step, not suppress it: a token that matches no access token is
    // tried as a refresh token whatever the hint says. An unknown token updates no rows and still
    // gets the success answer.
    if (hint == QLatin1String("refresh_token") || !isAccess)
        ctx.store().exec(
            QStringLiteral("UPDATE sessions SET revoked = 2 WHERE refresh_token = ?"), {token});
    ServiceContext::sendJson(res, QJsonObject {{QStringLiteral("success"), true}});
}

} // namespace

void addOAuthRoutes(RouteTable &routes)
{
    routes.post("/api/oauth/token", token);
    routes.post("/api/oauth/revoke", revoke);
}

} // namespace navro::devservice
