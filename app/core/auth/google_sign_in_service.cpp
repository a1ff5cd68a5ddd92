/*
 * Turns a Google sign-in into a session of the service. signIn() clears the component's remembered
 * credentials, runs its browser flow, makes sure an e-mail address can be read, posts Google's
 * token to the service and stores the session token that comes back. From the browser flow on, a
 * step that cannot deliver what the next one needs ends in an exception. The credentials hold the
 * browser's open page throughout, and the page reports success only after the token store has
 * accepted the token.
 */
#include "app/core/auth/google_sign_in_service.h"

#include "app/core/auth/google_sign_in_claims.h"
#include "app/core/auth/loopback_browser_answer.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"

#include <QJsonObject>

namespace navro::auth {

namespace {

constexpr std::chrono::milliseconds kExchangeLimit {30'000};

// A claim or member that is a non-empty text; anything else counts as absent.
std::optional<QString> nonEmptyText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

GoogleAuthService &GoogleAuthService::instance()
{
    // A static local is initialised once, on the first call, even if several threads arrive
    // together.
    static GoogleAuthService service(
        std::make_unique<GoogleSignInComponent>(defaultConfig()), TokenStore());
    return service;
}

GoogleSignInConfig GoogleAuthService::defaultConfig()
{
    GoogleSignInConfig config;
    config.clientId = AppEnv::googleServerClientId();
    config.clientSecret = AppEnv::googleClientSecret();
    config.scopes = {QStringLiteral("https://www.googleapis.com/auth/userinfo.profile"),
        QStringLiteral("https://www.googleapis.com/auth/userinfo.email")};
    config.loopbackPort = 8000;
    config.timeLimit = std::chrono::seconds(60);
    config.successPage = googleSignInSuccessPage();
    return config;
}

GoogleAuthService::GoogleAuthService(
    std::unique_ptr<GoogleSignInComponent> component, TokenStore tokenStore)
    : m_component(std::move(component))
    , m_tokenStore(std::move(tokenStore))
{ }

QCoro::Task<SignInResult> GoogleAuthService::signIn()
{
    // Always through the browser, never through a remembered Google credential.
    try {
        // signOut() is virtual, so a replacement may throw; a failed clean-up does not stop the
        // new sign-in.
        co_await m_component->signOut();
    } catch (const std::exception &) { }

    const std::optional<GoogleCredentials> credentials = co_await m_component->signIn();
    // An empty optional means that the user declined or a newer attempt took the port; callers see
    // both as this error.
    if (!credentials)
        throw MessageError(QStringLiteral("Sign-in cancelled by user"));
    if (!credentials->idToken && credentials->accessToken.isEmpty())
        throw MessageError(QStringLiteral("Failed to obtain authentication tokens from Google"));

    // The service receives the ID token when there is one, otherwise the access token; both travel
    // in the "id_token" member below.
    const QString tokenToSend = credentials->idToken.value_or(credentials->accessToken);
    // Without an ID token the claims stay empty, which sends the e-mail lookup to the
    // user-information endpoint.
    const QJsonObject claims
        = credentials->idToken ? decodeJwtPayload(*credentials->idToken) : QJsonObject();
    // A present but empty e-mail claim counts as absent, so the user information can supply it.
    std::optional<QString> email = nonEmptyText(claims, QStringLiteral("email"));
    if (!email && !credentials->accessToken.isEmpty()) {
        const QJsonObject info = co_await fetchGoogleUserInfo(credentials->accessToken);
        email = nonEmptyText(info, QStringLiteral("email"));
    }
    // The e-mail address only has to exist here; it is not sent on.
    if (tokenToSend.isEmpty() || !email)
        throw MessageError(QStringLiteral("Failed to get authenticated user profile from Google"));

    net::HttpRequest request
        = net::HttpRequest::post(QUrl(AppEnv::baseUrl() + QStringLiteral("/auth/google-signin")));
    request.setJsonBody(QJsonObject {{QStringLiteral("id_token"), tokenToSend}})
        .setCarriesCredential();
    const net::HttpResponse response = co_await net::send(request, kExchangeLimit);
    if (response.statusCode != 200) {
        throw MessageError(QStringLiteral("Backend authentication failed: ")
            + QString::number(response.statusCode));
    }
    const QJsonObject answer
        = decodeSignInObject(response.body, QStringLiteral("The sign-in answer"));
    // Only the JSON value true passes: a missing member, 1 or "true" counts as refused.
    if (answer.value(QStringLiteral("success")) != QJsonValue(true)) {
        throw MessageError(nonEmptyText(answer, QStringLiteral("message"))
                               .value_or(QStringLiteral("Authentication failed")));
    }
    SignInResult result = readServiceSignInAnswer(answer);
    // Saved before the page is answered: if the store throws, the browser must not have announced
    // success.
    co_await m_tokenStore.saveToken(result.token);
    // Only now may the browser say so; every failure above drops the page unanswered, which
    // shows "not signed in".
    if (credentials->browserAnswer)
        credentials->browserAnswer->signedIn();
    co_return result;
}

} // namespace navro::auth
