#include "app/core/auth/auth_session.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/oauth_client.h"
#include "app/core/auth/oauth_exception.h"
#include "app/core/common/detached.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/user.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace navro {

namespace {

// Codes after which another refresh attempt cannot succeed.
bool isFatalRefreshCode(const QString &code)
{
    return code == QLatin1String("invalid_client") || code == QLatin1String("unauthorized_client")
        || code == QLatin1String("invalid_grant") || code == QLatin1String("token_revoked")
        || code == QLatin1String("token_expired");
}

} // namespace

AuthSession::AuthSession(QObject *parent)
    : AuthSession(TokenStore(), parent)
{ }

AuthSession::AuthSession(TokenStore tokenStore, QObject *parent)
    : QObject(parent)
    , m_state(AuthState::signedOut())
    , m_tokenStore(tokenStore)
    , m_errorMapper(m_tokenStore)
    , m_apiClient(new ApiClient(this, this))
{
    // Started on the next turn of the event loop, so that whoever creates the session can
    // connect to it before the first notification.
    QTimer::singleShot(0, this, [this] { detached(restore()); });
}

AuthSession::~AuthSession() = default;

void AuthSession::setState(const AuthState &state)
{
    m_state = state;
    emit changed();
}

QCoro::Task<void> AuthSession::restore()
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    try {
        const std::optional<OAuthToken> token = co_await store.readToken();
        if (!self)
            co_return;
        if (!token) {
            setState(AuthState::signedOut());
        } else if (token->isExpired()) {
            const std::optional<OAuthToken> fresh = co_await refreshStoredToken(false);
            if (!self)
                co_return;
            // A refreshed session is loaded like any other, so the user is signed in at once.
            if (fresh)
                co_await loadProfile(*fresh);
            else
                setState(AuthState::signedOut());
        } else {
            co_await loadProfile(*token);
        }
    } catch (const std::exception &) {
        if (self)
            setState(AuthState::signedOut());
    }
    if (!self)
        co_return;
    m_restoring = false;
    emit changed();
    emit restoreFinished();
}

QCoro::Task<void> AuthSession::loadProfile(OAuthToken token)
{
    QPointer<AuthSession> self(this);
    std::optional<User> user;
    try {
        const QJsonObject profile = co_await ApiClient::fetchProfile(token);
        user = User::fromJson(profile);
    } catch (const std::exception &) {
        user = User::placeholder();
    }
    if (self)
        setState(AuthState::authenticated(token, *user));
}

QCoro::Task<std::optional<OAuthToken>> AuthSession::refreshStoredToken(bool force)
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    const OAuthErrorMapper mapper = m_errorMapper;

    const std::optional<OAuthToken> stored = co_await store.readToken();
    if (!stored)
        co_return std::nullopt;
    if (!force) {
        const qint64 minutesLeft
            = QDateTime::currentDateTime().msecsTo(stored->expiresAt()) / 60000;
        if (minutesLeft > 5)
            co_return std::nullopt;
    }

    std::optional<OAuthToken> fresh;
    std::exception_ptr failure;
    for (int attempt = 1; attempt <= OAuthClient::maxAttempts; ++attempt) {
        std::chrono::milliseconds wait {0};
        bool stop = false;
        try {
            fresh = co_await OAuthClient::refresh(stored->refreshToken);
        } catch (const OAuthException &e) {
            failure = std::current_exception();
            if (isFatalRefreshCode(e.code()))
                stop = true;
            else
                wait = std::chrono::milliseconds(500 * (attempt + 1));
        } catch (...) {
            failure = std::current_exception();
            wait = std::chrono::milliseconds(500 * attempt);
        }
        if (fresh || stop || attempt == OAuthClient::maxAttempts)
            break;
        co_await QCoro::sleepFor(net::scaled(wait));
    }

    if (fresh) {
        try {
            co_await store.saveToken(*fresh);
        } catch (...) {
            failure = std::current_exception();
            fresh.reset();
        }
    }
    if (fresh) {
        if (self && m_state.isAuthenticated() && m_state.user)
            setState(AuthState::authenticated(*fresh, *m_state.user));
        co_return fresh;
    }

    bool signOutNeeded = true;
    std::optional<OAuthException> oauthFailure;
    try {
        std::rethrow_exception(failure);
    } catch (const OAuthException &e) {
        oauthFailure = e;
    } catch (...) { }
    if (oauthFailure) {
        const OAuthErrorInfo info = co_await mapper.map(
            oauthFailure->code(), oauthFailure->message(), oauthFailure->details());
        signOutNeeded = info.action == OAuthRecoveryAction::signOut
            || isFatalRefreshCode(oauthFailure->code());
    }
    if (signOutNeeded && self)
        co_await signOut();
    co_return std::nullopt;
}

QCoro::Task<bool> AuthSession::ensureFreshToken(bool force)
{
    const std::optional<OAuthToken> fresh = co_await refreshStoredToken(force);
    co_return fresh.has_value();
}

QCoro::Task<void> AuthSession::completeSignIn(User user, OAuthToken token)
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    co_await store.saveToken(token);
    if (self)
        setState(AuthState::authenticated(token, user));
}

void AuthSession::replaceUser(const User &user)
{
    if (m_state.isAuthenticated())
        setState(m_state.copyWithUser(user));
}

QCoro::Task<void> AuthSession::signOut()
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    const std::optional<OAuthToken> remembered = m_state.token;
    try {
        setState(AuthState::signedOut());
        try {
            co_await store.clearOAuthData();
        } catch (const std::exception &) { }
        if (remembered)
            detached(revokeTokens(*remembered));
    } catch (const std::exception &) {
        if (self)
            setState(AuthState::signedOut());
    }
}

QCoro::Task<void> AuthSession::revokeTokens(OAuthToken token)
{
    try {
        co_await OAuthClient::revoke(token.accessToken, QStringLiteral("access_token"));
    } catch (const std::exception &) { }
    try {
        co_await OAuthClient::revoke(token.refreshToken, QStringLiteral("refresh_token"));
    } catch (const std::exception &) { }
}

} // namespace navro
