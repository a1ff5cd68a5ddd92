#pragma once

#include "app/core/auth/auth_state.h"
#include "app/core/auth/oauth_error_mapper.h"
#include "app/core/auth/token_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

namespace navro {

class ApiClient;

// The one session state holder of the application: the current AuthState, restored from
// protected storage when the session is created, kept fresh, completed by a sign-in, updated on
// profile changes and cleared on sign-out. Every state change emits changed().
class AuthSession : public QObject
{
    Q_OBJECT
public:
    // Starts restoring the stored session without waiting for it (restoreFinished() follows).
    explicit AuthSession(QObject *parent = nullptr);
    // Over the given token store (tests).
    explicit AuthSession(TokenStore tokenStore, QObject *parent = nullptr);
    ~AuthSession() override;

    const AuthState &state() const { return m_state; }
    bool isAuthenticated() const { return m_state.isAuthenticated(); }
    bool isRestoring() const { return m_restoring; }

    // Replaces the state and notifies, every time (also when it equals the old one).
    void setState(const AuthState &state);

    // Fetches the profile with the token and signs in with it; when the profile cannot be read,
    // signs in with a placeholder user (id 0, "User").
    QCoro::Task<void> loadProfile(OAuthToken token);
    // True when a new token was obtained and stored. Unless forced, refreshes only when 5 or
    // fewer whole minutes (truncated) remain. Fatal codes and exhausted attempts sign out.
    QCoro::Task<bool> ensureFreshToken(bool force = false);
    // Stores the token (a failure passes on, the state stays) and signs in.
    QCoro::Task<void> completeSignIn(User user, OAuthToken token);
    // While signed in, replaces the user; otherwise does nothing.
    void replaceUser(const User &user);
    // Signs out at once, clears the stored data, and starts revoking the token in the background
    // (failures ignored). Never fails.
    QCoro::Task<void> signOut();
    // Revokes the access token, then the refresh token; failures are ignored.
    static QCoro::Task<void> revokeTokens(OAuthToken token);

    ApiClient &apiClient() const { return *m_apiClient; }
    const TokenStore &tokenStore() const { return m_tokenStore; }
    const OAuthErrorMapper &errorMapper() const { return m_errorMapper; }

signals:
    void changed();
    // Emitted once when the restore begun at construction has finished.
    void restoreFinished();

private:
    QCoro::Task<void> restore();
    // The refreshed (and stored) token, or nothing.
    QCoro::Task<std::optional<OAuthToken>> refreshStoredToken(bool force);

    AuthState m_state;
    TokenStore m_tokenStore;
    OAuthErrorMapper m_errorMapper;
    ApiClient *m_apiClient = nullptr;
    bool m_restoring = true;
};

} // namespace navro
