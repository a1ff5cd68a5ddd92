// Stand-ins of the sign-in providers, under their own path prefixes so tests and the demo can map
// the providers' hosts onto this program: Discord ("/discord": authorize, token, current user) and
// Google ("/google": authorize, token, user information). Authorization is granted at once for a
// seeded user (query "login_as" chooses another, "deny=1" refuses), with PKCE checked on exchange.
#include "devservice/route_table.h"
#include "devservice/routes/routes.h"
#include "devservice/service_context.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <httplib.h>

namespace navro::devservice {

namespace {

// Plays both sign-in providers with one shared flow and thin wrappers that supply each provider's
// name, client settings and default user. The authorize step stores a grant under a fresh code and
// redirects back with it; the token step redeems that code for a user id and stores new provider
// tokens; the user endpoints look up a bearer token and describe its user. The tables
// provider_grants and provider_tokens carry the state between these requests, so the steps must
// run in that order.
void providerError(
    httplib::Response &res, int status, const QString &code, const QString &description)
{
    ServiceContext::sendJson(res,
        QJsonObject {
            {QStringLiteral("error"), code}, {QStringLiteral("error_description"), description}},
        status);
}

// Adds to the query the target already has instead of replacing it: a target with x=1 ends up with
// x=1 followed by the code and state items.
void redirectBack(httplib::Response &res, const QUrl &target, const QUrlQuery &query)
{
    QUrl url = target;
    QUrlQuery merged(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        merged.addQueryItem(key, value);
    url.setQuery(merged);
    res.status = 302;
    res.set_header("Location", url.toString(QUrl::FullyEncoded).toStdString());
    // The address can carry a code that works only once, so the redirect must not be answered from
    // a cache.
    res.set_header("Cache-Control", "no-store");
    res.set_content("", "text/plain");
}

// Shared authorize step: checks the request, then redirects with a code or an error.
void authorize(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res,
    const QString &provider, const QString &clientId, const QString &defaultUser)
{
    // This check comes first because later errors are reported by redirecting to this address.
    // Without a usable one, the answer has to be a direct 400. Requiring a scheme and host also
    // refuses relative addresses.
    const QUrl redirect(ServiceContext::param(req, "redirect_uri"), QUrl::StrictMode);
    if (!redirect.isValid() || redirect.scheme().isEmpty() || redirect.host().isEmpty()) {
        ServiceContext::sendError(res, 400, QStringLiteral("invalid_request"),
            QStringLiteral("redirect_uri is missing or invalid"));
        return;
    }
    QUrlQuery answer;
    const QString state = ServiceContext::param(req, "state");
    // Sends an error to the client through the redirect and echoes its state, so that it can match
    // the answer to its request. It returns void, which lets the checks below end the handler with
    // "return fail(...)".
    const auto fail = [&](const QString &code, const QString &description) {
        answer.addQueryItem(QStringLiteral("error"), code);
        answer.addQueryItem(QStringLiteral("error_description"), description);
        if (!state.isEmpty())
            answer.addQueryItem(QStringLiteral("state"), state);
        redirectBack(res, redirect, answer);
    };
    if (ServiceContext::param(req, "client_id") != clientId)
        return fail(QStringLiteral("invalid_client"), QStringLiteral("Unknown client"));
    if (ServiceContext::param(req, "response_type") != QLatin1String("code"))
        return fail(QStringLiteral("unsupported_response_type"),
            QStringLiteral("response_type must be code"));
    if (ServiceContext::param(req, "deny") == QLatin1String("1"))
        return fail(QStringLiteral("access_denied"),
            QStringLiteral("The resource owner or authorization server denied the request"));
    // A challenge is optional, but once sent it must name S256; a challenge without a method is
    // refused too. With no challenge, an empty one is stored and redeem skips the verifier check.
    const QString challenge = ServiceContext::param(req, "code_challenge");
    if (!challenge.isEmpty()
        && ServiceContext::param(req, "code_challenge_method") != QLatin1String("S256"))
        return fail(QStringLiteral("invalid_request"),
            QStringLiteral("code_challenge_method must be S256"));
    QString login = ServiceContext::param(req, "login_as");
    if (login.isEmpty())
        login = defaultUser;
    // An id of 0 stands for no matching user name, so this relies on real user ids not being 0.
    const qint64 userId
        = ctx.store().scalar(QStringLiteral("SELECT id FROM users WHERE username = ?"), {login});
    if (userId == 0)
        return fail(QStringLiteral("access_denied"), QStringLiteral("Unknown user"));
    const QString code = ServiceContext::randomToken("code_");
    // The row keeps what redeem needs later: the provider the code belongs to, the redirect
    // address and challenge to compare, and the creation time in seconds for the age limit.
    ctx.store().exec(
        QStringLiteral("INSERT INTO provider_grants (code, provider, user_id, "
                       "redirect_uri, code_challenge, created) VALUES (?, ?, ?, ?, ?, ?)"),
        {code, provider, userId, redirect.toString(), challenge,
            QDateTime::currentSecsSinceEpoch()});
    answer.addQueryItem(QStringLiteral("code"), code);
    if (!state.isEmpty())
        answer.addQueryItem(QStringLiteral("state"), state);
    redirectBack(res, redirect, answer);
}

// Shared token step: the grant's user, or nullopt after answering 400/401.
std::optional<qint64> redeem(ServiceContext &ctx, const httplib::Request &req,
    httplib::Response &res, const QString &provider, const QString &clientId,
    const QString &clientSecret)
{
    // The client id must match in every case; the secret is compared only when one is configured.
    if (ServiceContext::param(req, "client_id") != clientId
        || (!clientSecret.isEmpty()
            && ServiceContext::param(req, "client_secret") != clientSecret)) {
        providerError(res, 401, QStringLiteral("invalid_client"),
            QStringLiteral("Client authentication failed"));
        return std::nullopt;
    }
    if (ServiceContext::param(req, "grant_type") != QLatin1String("authorization_code")) {
        providerError(res, 400, QStringLiteral("unsupported_grant_type"),
            QStringLiteral("grant_type must be authorization_code"));
        return std::nullopt;
    }
    const QString code = ServiceContext::param(req, "code");
    // The grant is read before the delete below removes it, and the delete runs before the
    // remaining checks. A code is therefore spent even if the redirect address or the verifier
    // then turns out wrong, and the client must authorize again. The provider condition keeps a
    // code from being redeemed at the other provider.
    const auto grant = ctx.store().selectOne(
        QStringLiteral("SELECT user_id, redirect_uri, code_challenge, created FROM provider_grants "
                       "WHERE code = ? AND provider = ?"),
        {code, provider});
    // A code works once, within ten minutes.
    ctx.store().exec(QStringLiteral("DELETE FROM provider_grants WHERE code = ?"), {code});
    // An unknown, used or expired code gets the same answer. A code exactly 600 seconds old still
    // passes; at 601 it is refused.
    if (!grant
        || grant->value(QLatin1String("created")).toInteger()
            < QDateTime::currentSecsSinceEpoch() - 600) {
        providerError(res, 400, QStringLiteral("invalid_grant"),
            QStringLiteral("Invalid \"code\" in request."));
        return std::nullopt;
    }
    if (grant->value(QLatin1String("redirect_uri")).toString()
        != ServiceContext::param(req, "redirect_uri")) {
        providerError(res, 400, QStringLiteral("invalid_grant"),
            QStringLiteral("Invalid \"redirect_uri\" in request."));
        return std::nullopt;
    }
    const QString challenge = grant->value(QLatin1String("code_challenge")).toString();
    if (!challenge.isEmpty()) {
        const QByteArray verifier = ServiceContext::param(req, "code_verifier").toUtf8();
        // Repeats the S256 computation: the 32-byte SHA-256 digest of the verifier becomes 43
        // characters of URL-safe base64. The padding must be left off, since the challenge comes
        // without it and the two are compared as text.
        const QByteArray computed
            = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (verifier.isEmpty() || QString::fromLatin1(computed) != challenge) {
            providerError(
                res, 400, QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier"));
            return std::nullopt;
        }
    }
    return grant->value(QLatin1String("user_id")).toInteger();
}

// Stores a token and returns it, so callers can place the call directly inside their answer. An
// empty token means that a random one is made with the provider's prefix; googleToken passes its
// own id token instead. That token depends only on the user, the client id and the current second,
// so two exchanges within one second can produce the same text, which is where INSERT OR REPLACE
// matters.
QString storeProviderToken(ServiceContext &ctx, const QString &provider, const QString &kind,
    qint64 userId, QString token = {})
{
    if (token.isEmpty())
        token = ServiceContext::randomToken(provider == QLatin1String("discord") ? "dc_" : "ya29.");
    ctx.store().exec(
        QStringLiteral("INSERT OR REPLACE INTO provider_tokens (token, provider, kind, "
                       "user_id, created) VALUES (?, ?, ?, ?, ?)"),
        {token, provider, kind, userId, QDateTime::currentSecsSinceEpoch()});
    return token;
}

// Gives the user of the bearer token, or nullopt for a missing header, another scheme or an
// unknown token. Unlike redeem it sends no answer, so each caller writes the 401 body in its
// provider's own form.
std::optional<qint64> providerBearer(
    ServiceContext &ctx, const httplib::Request &req, const QString &provider)
{
    const QString header = QString::fromStdString(req.get_header_value("Authorization"));
    if (!header.startsWith(QLatin1String("Bearer ")))
        return std::nullopt;
    // mid(7) skips "Bearer " with its space. The conditions accept only access tokens of this
    // provider, so a refresh or id token, or one from the other provider, finds no row and yields
    // 0.
    const qint64 userId = ctx.store().scalar(
        QStringLiteral("SELECT user_id FROM provider_tokens WHERE token = ? AND provider = ? AND "
                       "kind = 'access'"),
        {header.mid(7).trimmed(), provider});
    return userId == 0 ? std::nullopt : std::optional<qint64>(userId);
}

// The request signs in as "dario" unless login_as names another user.
void discordAuthorize(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    authorize(ctx, req, res, QStringLiteral("discord"), ctx.settings().discordClientId,
        QStringLiteral("dario"));
}

void discordToken(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = redeem(ctx, req, res, QStringLiteral("discord"),
        ctx.settings().discordClientId, ctx.settings().discordClientSecret);
    if (!userId)
        return;
    // Two separate tokens are stored for the user, and their kind decides their use: only the
    // access token is accepted by discordMe. The lifetime is given in seconds, here seven days.
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("access_token"),
                storeProviderToken(
                    ctx, QStringLiteral("discord"), QStringLiteral("access"), *userId)},
            {QStringLiteral("expires_in"), 604800},
            {QStringLiteral("refresh_token"),
                storeProviderToken(
                    ctx, QStringLiteral("discord"), QStringLiteral("refresh"), *userId)},
            {QStringLiteral("scope"), QStringLiteral("identify email")}});
}

void discordMe(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = providerBearer(ctx, req, QStringLiteral("discord"));
    if (!userId) {
        ServiceContext::sendJson(res,
            QJsonObject {{QStringLiteral("message"), QStringLiteral("401: Unauthorized")},
                {QStringLiteral("code"), 0}},
            401);
        return;
    }
    const auto user = ctx.user(*userId);
    // A user without a stored discord_id gets one derived from the user id, so it stays the same
    // between calls: user 5 becomes "700000000000000005". It is sent as a string because a number
    // of that size is beyond what a JSON reader using doubles can hold exactly.
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("id"),
                         user->value(QLatin1String("discord_id"))
                             .toString(QString::number(700000000000000000LL + *userId))},
            {QStringLiteral("username"), user->value(QLatin1String("username"))},
            {QStringLiteral("global_name"), user->value(QLatin1String("display_name"))},
            {QStringLiteral("email"), user->value(QLatin1String("email"))},
            {QStringLiteral("avatar"), QJsonValue::Null}});
}

void googleAuthorize(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    authorize(ctx, req, res, QStringLiteral("google"), ctx.settings().googleClientId,
        QStringLiteral("elif"));
}

// Builds the id token from the redeemed user's record, then answers with it and a random access
// token. Only the access token opens googleUserInfo.
void googleToken(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = redeem(ctx, req, res, QStringLiteral("google"),
        ctx.settings().googleClientId, ctx.settings().googleClientSecret);
    if (!userId)
        return;
    const auto user = ctx.user(*userId);
    // An unsigned token of the usual three-part form; the client only decodes its claims.
    const auto part = [](const QJsonObject &o) {
        // Encodes one part of the token: compact JSON in URL-safe base64 without padding, so the
        // dots added below remain the only separators.
        return QJsonDocument(o)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Taken once, so that the issue and expiry claims are exactly 3600 seconds apart.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray idToken = part(QJsonObject {{QStringLiteral("alg"), QStringLiteral("none")},
                                   {QStringLiteral("typ"), QStringLiteral("JWT")}})
        + '.'
        + part(QJsonObject {{QStringLiteral("iss"), QStringLiteral("https://accounts.google.com")},
            {QStringLiteral("aud"), ctx.settings().googleClientId},
            {QStringLiteral("sub"),
                QString(QStringLiteral("google-sub-") + QString::number(*userId))},
            {QStringLiteral("email"), user->value(QLatin1String("email"))},
            {QStringLiteral("email_verified"), true},
            {QStringLiteral("name"), user->value(QLatin1String("display_name"))},
            {QStringLiteral("iat"), now}, {QStringLiteral("exp"), now + 3600}})
        + ".stand-in";
    // Stored under the kind "id", which providerBearer does not accept as an access token.
    storeProviderToken(
        ctx, QStringLiteral("google"), QStringLiteral("id"), *userId, QString::fromLatin1(idToken));
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("access_token"),
                         storeProviderToken(
                             ctx, QStringLiteral("google"), QStringLiteral("access"), *userId)},
            {QStringLiteral("expires_in"), 3599},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("scope"),
                QStringLiteral("https://www.googleapis.com/auth/userinfo.email "
                               "https://www.googleapis.com/auth/userinfo.profile openid")},
            {QStringLiteral("id_token"), QString::fromLatin1(idToken)}});
}

void googleUserInfo(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto userId = providerBearer(ctx, req, QStringLiteral("google"));
    if (!userId) {
        ServiceContext::sendJson(res,
            QJsonObject {{QStringLiteral("error"), QStringLiteral("invalid_request")},
                {QStringLiteral("error_description"), QStringLiteral("Invalid Credentials")}},
            401);
        return;
    }
    const auto user = ctx.user(*userId);
    // The sub value must be built the same way as in the id token from googleToken; otherwise a
    // client would see two different accounts for one user.
    ServiceContext::sendJson(res,
        QJsonObject {{QStringLiteral("sub"),
                         QString(QStringLiteral("google-sub-") + QString::number(*userId))},
            {QStringLiteral("email"), user->value(QLatin1String("email"))},
            {QStringLiteral("email_verified"), true},
            {QStringLiteral("name"), user->value(QLatin1String("display_name"))}});
}

} // namespace

void addProviderRoutes(RouteTable &routes)
{
    routes.get("/discord/api/oauth2/authorize", discordAuthorize);
    routes.post("/discord/api/oauth2/token", discordToken);
    routes.get("/discord/api/users/@me", discordMe);
    // Both authorization paths lead to the same handler, so a client may use either form.
    routes.get("/google/o/oauth2/v2/auth", googleAuthorize);
    routes.get("/google/o/oauth2/auth", googleAuthorize);
    routes.post("/google/token", googleToken);
    routes.get("/google/oauth2/v3/userinfo", googleUserInfo);
}

} // namespace navro::devservice
