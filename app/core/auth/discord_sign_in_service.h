#pragma once

// Sign-in with a Discord account: the authorization-code flow with PKCE in the user's browser, the
// redirect received on the loopback listener, Discord's token exchange, then the exchange of the
// Discord token for the service's own session token.

#include "app/core/auth/discord_sign_in_result.h"
#include "app/core/auth/loopback_redirect_listener.h"
#include "app/core/auth/token_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace navro::platform {
class UrlLauncher;
}

namespace navro::auth {

class DiscordAuthService
{
public:
    // Discord's authorisation and token endpoints.
    static const QUrl authorizeEndpoint;
    static const QUrl tokenEndpoint;

    // `launcher` null: the registry's URL launcher.
    explicit DiscordAuthService(TokenStore tokenStore, platform::UrlLauncher *launcher = nullptr);

    TokenStore &tokenStore() { return m_tokenStore; }

    // The whole flow; the token is stored before the result is returned. Failures: MessageError
    // with the texts of each step, SignInException when the browser brought back no code,
    // net::HttpError for time-outs and transport failures, the token store's errors.
    QCoro::Task<SignInResult> signIn();

    // Binds the listener, opens the authorize URL in the browser and waits for the redirect.
    QCoro::Task<LoopbackCallbackResult> authorizeInBrowser(
        QString redirectUri, QString state, QString challenge);
    static QUrl buildAuthorizeUrl(
        const QString &redirectUri, const QString &state, const QString &challenge);
    QCoro::Task<SignInResult> exchangeCode(QString code, QString verifier, QString redirectUri);

    // Test seams: the loopback redirect (default: the build's) and the listener's idle limit.
    void setRedirectUri(const QString &redirectUri) { m_redirectUri = redirectUri; }
    void setListenerIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }

private:
    TokenStore m_tokenStore;
    platform::UrlLauncher *m_launcher;
    std::optional<QString> m_redirectUri;
    std::chrono::milliseconds m_idleLimit = LoopbackRedirectServer::kDefaultIdleLimit;
};

} // namespace navro::auth
