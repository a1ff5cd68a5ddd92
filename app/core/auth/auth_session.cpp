#include "app/core/auth/auth_session.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/oauth_client.h"
#include "app/core/auth/oauth_exception.h"
#include "app/core/common/detached.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/user.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QMetaObject>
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
    m_profileRetry.setSingleShot(true);
    connect(&m_profileRetry, &QTimer::timeout, this, [this] { detached(reloadProfile()); });
    // A profile that failed to load is tried again when the user comes back to the application.
    // (Read by name: the session does not depend on the GUI library.)
    QCoreApplication *application = QCoreApplication::instance();
    if (application
        && application->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)")
            >= 0) {
        connect(application, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
            SLOT(onApplicationStateChanged(Qt::ApplicationState)));
    }

    // Started on the next turn of the event loop, so that whoever creates the session can
    // connect to it before the first notification.
    QTimer::singleShot(0, this, [this] { detached(restore()); });
}

AuthSession::~AuthSession() = default;

void AuthSession::setState(const AuthState &state)
{
    bool profileChanged = false;
    if (!state.isAuthenticated()) {
        // The session ended: nothing of it is loaded or retried any more.
        ++m_epoch;
        m_profileRetry.stop();
        m_nextProfileRetry = firstProfileRetry;
        profileChanged = m_profileStatus != ProfileStatus::none;
        m_profileStatus = ProfileStatus::none;
    }
    m_state = state;
    emit changed();
    if (profileChanged)
        emit profileStatusChanged();
}

void AuthSession::setProfileStatus(ProfileStatus status)
{
    if (m_profileStatus == status)
        return;
    m_profileStatus = status;
    emit profileStatusChanged();
}

void AuthSession::scheduleProfileRetry()
{
    m_profileRetry.start(net::scaled(m_nextProfileRetry));
    m_nextProfileRetry = std::min(m_nextProfileRetry * 2, longestProfileRetry);
}

void AuthSession::retryProfile()
{
    if (m_profileStatus == ProfileStatus::failed && !m_profileReloading)
        detached(reloadProfile());
}

void AuthSession::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        retryProfile();
}

QCoro::Task<void> AuthSession::reloadProfile()
{
    if (m_profileReloading || !isAuthenticated() || m_profileStatus != ProfileStatus::failed)
        co_return;
    QPointer<AuthSession> self(this);
    const quint64 epoch = m_epoch;
    m_profileReloading = true;
    m_profileRetry.stop();
    setProfileStatus(ProfileStatus::loading);
    std::optional<User> user;
    try {
        // Through the bearer client: a token that expired is refreshed, a revoked one ends the
        // session (and with it the retries).
        const net::HttpResponse response
            = co_await m_apiClient->get(QStringLiteral("/auth/profile"));
        user = User::fromJson(ApiClient::readProfile(response));
    } catch (const std::exception &) { }
    if (!self)
        co_return;
    m_profileReloading = false;
    if (epoch != m_epoch || !isAuthenticated() || !m_state.token)
        co_return;
    if (user) {
        m_nextProfileRetry = firstProfileRetry;
        m_profileStatus = ProfileStatus::loaded;
        setState(AuthState::authenticated(*m_state.token, *user));
        emit profileStatusChanged();
    } else {
        setProfileStatus(ProfileStatus::failed);
        scheduleProfileRetry();
    }
}

QCoro::Task<void> AuthSession::restore()
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    // A sign-in finished while the stored session was read or refreshed is the session now: the
    // stored one neither replaces it nor signs it out.
    const quint64 epoch = m_epoch;
    try {
        const std::optional<OAuthToken> token = co_await store.readToken();
        if (!self)
            co_return;
        if (epoch != m_epoch) {
            // Signed in meanwhile.
        } else if (!token) {
            setState(AuthState::signedOut());
        } else if (token->isExpired()) {
            const std::optional<OAuthToken> fresh = co_await refreshStoredToken(false);
            if (!self)
                co_return;
            // A refreshed session is loaded like any other, so the user is signed in at once
            // (unless someone signed in meanwhile).
            if (epoch == m_epoch) {
                if (fresh)
                    co_await loadProfile(*fresh);
                else
                    setState(AuthState::signedOut());
            }
        } else {
            co_await loadProfile(*token);
        }
    } catch (const std::exception &) {
        if (self && epoch == m_epoch)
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
    // Signed in at once; the placeholder user stands in while the profile loads.
    const quint64 epoch = ++m_epoch;
    m_profileRetry.stop();
    m_nextProfileRetry = firstProfileRetry;
    m_profileStatus = ProfileStatus::loading;
    setState(AuthState::authenticated(token, User::placeholder()));
    emit profileStatusChanged();

    std::optional<User> user;
    try {
        const QJsonObject profile = co_await ApiClient::fetchProfile(token);
        user = User::fromJson(profile);
    } catch (const std::exception &) { }
    // Signed out, or signed in anew, meanwhile: this answer belongs to nobody.
    if (!self || epoch != m_epoch || !isAuthenticated())
        co_return;
    const OAuthToken current = m_state.token.value_or(token);
    if (user) {
        m_profileStatus = ProfileStatus::loaded;
        setState(AuthState::authenticated(current, *user));
    } else {
        m_profileStatus = ProfileStatus::failed;
        setState(AuthState::authenticated(current, User::placeholder()));
        scheduleProfileRetry();
    }
    emit profileStatusChanged();
}

QCoro::Task<std::optional<OAuthToken>> AuthSession::refreshStoredToken(bool force)
{
    QPointer<AuthSession> self(this);
    const TokenStore store = m_tokenStore;
    const OAuthErrorMapper mapper = m_errorMapper;
    // A sign-out or another sign-in while the refresh runs ends this session: its new token is
    // not stored over the next one's (nor brought back after a sign-out), and its failure signs
    // nobody out.
    const quint64 epoch = m_epoch;
    const auto sessionGoneMeanwhile = [&self, epoch] { return !self || self->m_epoch != epoch; };

    const std::optional<OAuthToken> stored = co_await store.readToken();
    if (!stored)
        co_return std::nullopt;
    if (!force) {
        const qint64 minutesLeft
            = QDateTime::currentDateTime().msecsTo(stored->expiresAt()) / 60000;
        if (minutesLeft > 5)
            co_return std::nullopt;
    }

    // One call: the OAuth client already repeats what is worth repeating within its one time
    // limit; repeating it here as well multiplied the requests and the wait against a stalled
    // service.
    std::optional<OAuthToken> fresh;
    std::exception_ptr failure;
    try {
        fresh = co_await OAuthClient::refresh(stored->refreshToken);
    } catch (...) {
        failure = std::current_exception();
    }

    if (fresh && sessionGoneMeanwhile())
        co_return std::nullopt;
    if (fresh) {
        try {
            co_await store.saveToken(*fresh);
        } catch (...) {
            failure = std::current_exception();
            fresh.reset();
        }
    }
    if (fresh) {
        if (!sessionGoneMeanwhile() && m_state.isAuthenticated() && m_state.user)
            setState(AuthState::authenticated(*fresh, *m_state.user));
        co_return fresh;
    }
    if (sessionGoneMeanwhile())
        co_return std::nullopt;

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
    if (signOutNeeded && !sessionGoneMeanwhile())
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
    if (!self)
        co_return;
    // A new session: whatever was loading for the previous one is dropped.
    ++m_epoch;
    m_profileRetry.stop();
    m_nextProfileRetry = firstProfileRetry;
    const bool profileChanged = m_profileStatus != ProfileStatus::loaded;
    m_profileStatus = ProfileStatus::loaded;
    setState(AuthState::authenticated(token, user));
    if (profileChanged)
        emit profileStatusChanged();
}

void AuthSession::replaceUser(const User &user, std::optional<quint64> ofSession)
{
    if (!m_state.isAuthenticated() || (ofSession && *ofSession != m_epoch))
        return;
    // Whoever hands over a user has loaded it.
    m_profileRetry.stop();
    m_nextProfileRetry = firstProfileRetry;
    const bool profileChanged = m_profileStatus != ProfileStatus::loaded;
    m_profileStatus = ProfileStatus::loaded;
    setState(m_state.copyWithUser(user));
    if (profileChanged)
        emit profileStatusChanged();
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
