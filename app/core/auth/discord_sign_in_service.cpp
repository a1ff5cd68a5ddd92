/*
 * Runs a Discord sign-in from the browser to a stored service token. signIn makes the one-time
 * values and waits in authorizeInBrowser, which binds a loopback listener, opens the authorization
 * page and returns what the redirect brought. exchangeCode then trades the code for a Discord
 * token, trades that for the service's own token and account, and saves the service token. Only
 * after this does signIn release the browser's held page with the outcome, and a failure is thrown
 * on to the caller.
 */
#include "app/core/auth/discord_sign_in_service.h"

#include "app/core/auth/authorization_page.h"
#include "app/core/auth/loopback_browser_answer.h"
#include "app/core/auth/pkce.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"

#include <QJsonObject>

namespace navro::auth {

namespace {

// Given to each of the two requests separately, so an exchange may wait on the network for up to
// 60 seconds in all.
constexpr std::chrono::milliseconds kRequestLimit {30'000};

} // namespace

const QUrl DiscordAuthService::authorizeEndpoint(
    QStringLiteral("https://discord.com/api/oauth2/authorize"));
const QUrl DiscordAuthService::tokenEndpoint(
    QStringLiteral("https://discord.com/api/oauth2/token"));

DiscordAuthService::DiscordAuthService(TokenStore tokenStore, platform::UrlLauncher *launcher)
    : m_tokenStore(std::move(tokenStore))
    , m_launcher(launcher)
{ }

QUrl DiscordAuthService::buildAuthorizeUrl(
    const QString &redirectUri, const QString &state, const QString &challenge)
{
    net::FormFields query {
        {QStringLiteral("client_id"), AppEnv::discordClientId()},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QStringLiteral("identify email")},
        {QStringLiteral("state"), state},
    };
    // The two PKCE fields go together or not at all; an empty challenge yields a plain code
    // request.
    if (!challenge.isEmpty()) {
        query.append({QStringLiteral("code_challenge"), challenge});
        query.append({QStringLiteral("code_challenge_method"), QStringLiteral("S256")});
    }
    QUrl url = authorizeEndpoint;
    // The query is already encoded form text; strict parsing takes it as such, where the default
    // tolerant mode would try to repair stray percent signs.
    url.setQuery(QString::fromLatin1(net::HttpRequest::encodeForm(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<SignInResult> DiscordAuthService::signIn()
{
    const QString state = randomUrlSafeToken();
    // The verifier stays in the application until the code is exchanged; only the challenge
    // derived from it travels through the browser.
    const QString verifier = randomUrlSafeToken();
    const QString challenge = pkceChallenge(verifier);
    // The listener, the authorization URL and the code exchange share this one value, because
    // OAuth requires the exchange to repeat the redirect URI of the authorization request.
    const QString redirectUri = m_redirectUri.value_or(AppEnv::discordRedirectUriWindows());

    const LoopbackCallbackResult result
        = co_await authorizeInBrowser(redirectUri, state, challenge);
    if (!result.hasCode())
        throw SignInException(result.userText());
    // The browser's page is held until the exchange has ended, so it never claims a sign-in the
    // application does not have.
    const std::shared_ptr<LoopbackBrowserAnswer> page = result.browserAnswer;
    std::optional<SignInResult> signedIn;
    std::exception_ptr failure;
    try {
        signedIn = co_await exchangeCode(*result.code, verifier, redirectUri);
    } catch (...) {
        // Kept rather than passed on at once, so that the waiting browser page is told first;
        // failures of any type are covered, a failed token save included.
        failure = std::current_exception();
    }
    if (failure) {
        if (page)
            page->notSignedIn();
        std::rethrow_exception(failure);
    }
    if (page)
        page->signedIn();
    co_return *signedIn;
}

QCoro::Task<LoopbackCallbackResult> DiscordAuthService::authorizeInBrowser(
    QString redirectUri, QString state, QString challenge)
{
    const QUrl url = buildAuthorizeUrl(redirectUri, state, challenge);

    // The listener is bound before the browser opens.
    LoopbackRedirectServer server;
    server.setIdleLimit(m_idleLimit);
    // Both settings are in place before listening starts. The held answer leaves through the
    // result's shared pointer, so it can still be used after this server is destroyed at the end
    // of the coroutine.
    server.setHoldSuccessAnswer(true);
    // A QCoro task runs at once up to its first suspension, so isListening() can be asked before
    // the task is awaited.
    auto listening = server.listen(state, redirectUri);
    if (!server.isListening()) {
        // Nothing can receive the redirect (port in use, not a loopback URI): the browser is not
        // sent on a round trip that cannot complete.
        co_return co_await listening;
    }

    const bool launched = co_await openAuthorizationPage(m_launcher, url);
    if (!launched) {
        // Free the port at once, so that an immediate retry is not refused with "port in use".
        server.stop();
        // The stopped listener's task is still awaited, so it has ended before the server it uses
        // is destroyed; its result is dropped in favour of the launch error.
        co_await listening;
        throw MessageError(QStringLiteral("Could not launch Discord authorization URL"));
    }
    co_return co_await listening;
}

QCoro::Task<SignInResult> DiscordAuthService::exchangeCode(
    QString code, QString verifier, QString redirectUri)
{
    net::FormFields form {
        {QStringLiteral("client_id"), AppEnv::discordClientId()},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectUri},
    };
    const QString clientSecret = AppEnv::discordClientSecret();
    // Left out when none is configured, rather than sent as an empty field.
    if (!clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), clientSecret});
    if (!verifier.isEmpty())
        form.append({QStringLiteral("code_verifier"), verifier});

    net::HttpRequest tokenRequest = net::HttpRequest::post(tokenEndpoint);
    tokenRequest.setFormBody(form).setCarriesCredential();
    const net::HttpResponse tokenResponse = co_await net::send(tokenRequest, kRequestLimit);
    if (tokenResponse.statusCode != 200)
        throw MessageError(QStringLiteral("Failed to exchange code for token"));
    const QJsonValue discordToken
        = decodeSignInObject(tokenResponse.body, QStringLiteral("Discord's token answer"))
              .value(QStringLiteral("access_token"));
    if (!discordToken.isString())
        throw FormatError(QStringLiteral("Discord's token answer has no access_token text"));

    // Discord's token serves only to prove the account to the service; it is neither stored nor
    // returned.
    net::HttpRequest serviceRequest
        = net::HttpRequest::post(QUrl(AppEnv::baseUrl() + QStringLiteral("/auth/discord-signin")));
    serviceRequest.setJsonBody(QJsonObject {{QStringLiteral("access_token"), discordToken}})
        .setCarriesCredential();
    const net::HttpResponse serviceResponse = co_await net::send(serviceRequest, kRequestLimit);
    if (serviceResponse.statusCode != 200)
        throw MessageError(QStringLiteral("Backend authentication failed"));
    const QJsonObject answer
        = decodeSignInObject(serviceResponse.body, QStringLiteral("The sign-in answer"));
    // Status 200 alone is not enough: success must be the JSON boolean true, so a missing field,
    // the number 1 or the text "true" all fail here.
    if (answer.value(QStringLiteral("success")) != QJsonValue(true))
        throw MessageError(QStringLiteral("Authentication failed"));
    SignInResult result = readServiceSignInAnswer(answer);
    // Saved before returning, so a result handed to the caller is already in the store; if saving
    // throws, the whole sign-in fails.
    co_await m_tokenStore.saveToken(result.token);
    co_return result;
}

} // namespace navro::auth
