/*
 * Runs Google's authorization-code flow with PKCE and returns the tokens it yields. signIn() binds
 * a loopback listener first, then opens the authorization page, waits for the redirect and passes
 * the code with the PKCE verifier to exchangeCode(). The state, the verifier and the redirect
 * address tie the steps together, so one attempt has to use the same values throughout. On success
 * the browser's page is still unanswered and goes to the caller inside the credentials. m_current
 * keeps a copy of the tokens without that page.
 */
#include "app/core/auth/google_sign_in_component.h"

#include "app/core/auth/authorization_page.h"
#include "app/core/auth/browser_page_style.h"
#include "app/core/auth/loopback_browser_answer.h"
#include "app/core/auth/loopback_redirect_listener.h"
#include "app/core/auth/pkce.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/records/message_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace navro::auth {

namespace {

// Covers the token request alone; the browser round trip is bounded by m_config.timeLimit.
constexpr std::chrono::milliseconds kTokenExchangeLimit {30'000};

// The {{...}} names are colour placeholders that withColours() fills in, so the text must pass
// through googleSignInSuccessPage() before it is served. A browser may ignore window.close() for a
// tab that no script opened; the page then simply stays.
const char kSuccessPage[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Authentication Successful | Navro</title>
<style>
  html, body { margin: 0; padding: 0; height: 100%; }
  body {
    background: {{pageBackground}};
    color: {{pageText}};
    font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
    display: flex;
    align-items: center;
    justify-content: center;
  }
  .card {
    max-width: 400px;
    width: 100%;
    box-sizing: border-box;
    text-align: center;
    background: {{cardFill}};
    border: 1px solid {{cardBorder}};
    border-radius: 20px;
    padding: 40px 60px;
    backdrop-filter: blur(10px);
    -webkit-backdrop-filter: blur(10px);
    box-shadow: 0 20px 60px {{cardShadow}};
    animation: fade 0.8s ease-out;
  }
  @keyframes fade { from { opacity: 0; transform: translateY(10px); } to { opacity: 1; transform: none; } }
  .logo {
    width: 80px; height: 80px; margin: 0 auto 20px; border-radius: 20px;
    background: linear-gradient(135deg, {{logoGradientStart}}, {{logoGradientEnd}});
    display: flex; align-items: center; justify-content: center;
    font-size: 40px; font-weight: bold; color: {{pageText}};
  }
  .badge {
    display: inline-block; font-size: 13px; padding: 4px 12px; border-radius: 999px;
    color: {{okText}}; background: {{okFill}}; margin-bottom: 16px;
  }
  h1 { font-size: 24px; margin: 0 0 8px; }
  p { font-size: 15px; line-height: 1.6; color: {{secondaryText}}; margin: 0; }
</style>
</head>
<body>
<div class="card">
<div class="logo">N</div>
<span class="badge">Authenticated</span>
<h1>Success!</h1>
<p>You have successfully signed in to <b>Navro</b>. This tab will close automatically, or you can manually return to the app.</p>
</div>
<script>
  window.addEventListener('load', function () { setTimeout(function () { window.close(); }, 3000); });
</script>
</body>
</html>
)html";

} // namespace

const QUrl GoogleSignInComponent::authorizationEndpoint(
    QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
const QString GoogleSignInComponent::timedOutText
    = QStringLiteral("Google authorization in the browser timed out");

const QUrl GoogleSignInComponent::tokenEndpoint(
    QStringLiteral("https://oauth2.googleapis.com/token"));

QString googleSignInSuccessPage()
{
    return browser_page_style::withColours(kSuccessPage);
}

GoogleSignInComponent::GoogleSignInComponent(
    GoogleSignInConfig config, platform::UrlLauncher *launcher)
    : m_config(std::move(config))
    , m_launcher(launcher)
{ }

GoogleSignInComponent::~GoogleSignInComponent() = default;

// The authorization URL, the listener and the token request all take the address from here,
// because Google compares the token request's redirect_uri with the one it was first given.
QString GoogleSignInComponent::redirectUri() const
{
    return QStringLiteral("http://localhost:") + QString::number(m_config.loopbackPort);
}

QCoro::Task<void> GoogleSignInComponent::signOut()
{
    m_current.reset();
    co_return;
}

QUrl GoogleSignInComponent::buildAuthorizeUrl(const QString &state, const QString &challenge) const
{
    // The scopes become one space-separated value. S256 declares the challenge to be a SHA-256
    // hash, so it has to come from pkceChallenge() and not be the plain verifier.
    const net::FormFields query {
        {QStringLiteral("client_id"), m_config.clientId},
        {QStringLiteral("redirect_uri"), redirectUri()},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), m_config.scopes.join(u' ')},
        {QStringLiteral("state"), state},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    QUrl url = authorizationEndpoint;
    url.setQuery(QString::fromLatin1(net::HttpRequest::encodeForm(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<GoogleCredentials>> GoogleSignInComponent::signIn()
{
    // The state travels through the browser and must come back in the redirect; the verifier stays
    // here until the token request, and only its challenge appears in the URL.
    const QString state = randomUrlSafeToken();
    const QString verifier = randomUrlSafeToken();
    const QUrl url = buildAuthorizeUrl(state, pkceChallenge(verifier));

    LoopbackRedirectServer server;
    server.setIdleLimit(m_config.timeLimit);
    server.setSuccessDocument(
        m_config.successPage.isEmpty() ? googleSignInSuccessPage() : m_config.successPage);
    server.setHoldSuccessAnswer(true);
    // A QCoro task runs at once up to its first suspension, so when listen() returns the port is
    // bound or refused and isListening() already tells which. The browser opens only after that,
    // or the redirect could arrive with nobody listening.
    auto listening = server.listen(state, redirectUri());
    if (!server.isListening()) {
        // The port could not be bound; the wait has already ended with the reason.
        const LoopbackCallbackResult refused = co_await listening;
        throw MessageError(refused.userText());
    }

    // The whole browser round trip is bounded, not only the time between requests.
    QTimer limit;
    limit.setSingleShot(true);
    // Tells this timer's stop() from a newer attempt taking the port, as both end the wait with
    // "no_callback".
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, &server, [&server, &timedOut] {
        timedOut = true;
        server.stop();
    });
    limit.start(m_config.timeLimit);

    const bool launched = co_await openAuthorizationPage(m_launcher, url);
    if (!launched) {
        // Free the port at once so that a retry is not refused.
        server.stop();
        // stop() only records the outcome. Awaiting the task lets listen() close its sockets
        // before the server goes out of scope.
        co_await listening;
        throw MessageError(QStringLiteral("Could not launch Google authorization URL"));
    }

    const LoopbackCallbackResult result = co_await listening;
    limit.stop();
    if (!result.hasCode()) {
        // Time can run out in two ways: the listener's own idle timer reports "timeout", while the
        // timer above ends the wait through stop(). The second matters when a stray callback has
        // restarted the idle timer.
        const QString error = result.error.value_or(QString());
        // Running out of time is not the user's choice: it is a failure of its own.
        if (timedOut || error == QLatin1String("timeout"))
            throw MessageError(timedOutText);
        // The user declined, or a newer attempt took over: the flow was given up.
        if (error == QLatin1String("access_denied") || error == QLatin1String("no_callback"))
            co_return std::nullopt;
        throw MessageError(result.userText());
    }

    // A failed exchange drops the held page unanswered, which shows "not signed in".
    GoogleCredentials credentials = co_await exchangeCode(*result.code, verifier);
    credentials.browserAnswer = result.browserAnswer;
    m_current = credentials;
    // m_current outlives this call; a reference left in it would keep the browser's page open
    // after the caller had dropped its own.
    m_current->browserAnswer.reset();
    co_return credentials;
}

QCoro::Task<GoogleCredentials> GoogleSignInComponent::exchangeCode(QString code, QString verifier)
{
    net::FormFields form {
        {QStringLiteral("client_id"), m_config.clientId},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectUri()},
    };
    if (!m_config.clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), m_config.clientSecret});
    // Google hashes this and compares it with the challenge in the authorization URL, so it must
    // be the verifier of the same attempt.
    form.append({QStringLiteral("code_verifier"), verifier});

    net::HttpRequest request = net::HttpRequest::post(tokenEndpoint);
    request.setFormBody(form).setCarriesCredential();
    request.setHeader("Accept", "application/json");
    const net::HttpResponse response = co_await net::send(request, kTokenExchangeLimit);
    if (response.statusCode != 200) {
        throw MessageError(QStringLiteral("Google token exchange failed: HTTP ")
            + QString::number(response.statusCode));
    }
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        throw MessageError(QStringLiteral("Google token exchange failed: unreadable answer"));
    const QJsonObject answer = document.object();
    GoogleCredentials credentials;
    // A missing or non-text member becomes an empty string; GoogleAuthService::signIn() decides
    // whether the tokens suffice.
    credentials.accessToken = answer.value(QStringLiteral("access_token")).toString();
    // An empty ID token is left unset so that value_or() in the service falls back to the access
    // token.
    const QJsonValue idToken = answer.value(QStringLiteral("id_token"));
    if (idToken.isString() && !idToken.toString().isEmpty())
        credentials.idToken = idToken.toString();
    co_return credentials;
}

} // namespace navro::auth
