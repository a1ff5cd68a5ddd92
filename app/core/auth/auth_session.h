#pragma once

#include "app/core/auth/auth_state.h"
#include "app/core/auth/oauth_error_mapper.h"
#include "app/core/auth/token_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

namespace navro {

class ApiClient;

// The one session state holder of the application: the current AuthState, restored from
// protected storage when the session is created, kept fresh, completed by a sign-in, updated on
// profile changes and cleared on sign-out. Every state change emits changed().
//
// A stored session is signed in at once with a placeholder user while its profile loads
// (profileStatus() says so, for the chrome's loading look). A profile that cannot be loaded
// leaves the placeholder and is tried again with a back-off (5 s, doubling up to 5 min) and
// whenever the application becomes active, until it loads or the session ends.
class AuthSession : public QObject
{
    Q_OBJECT
public:
    // Where the signed-in user's profile stands. `none` while signed out.
    enum class ProfileStatus { none, loading, loaded, failed };
    static constexpr std::chrono::milliseconds firstProfileRetry {5'000};
    static constexpr std::chrono::milliseconds longestProfileRetry {300'000};

    // Starts restoring the stored session without waiting for it (restoreFinished() follows).
    explicit AuthSession(QObject *parent = nullptr);
    // Over the given token store (tests).
    explicit AuthSession(TokenStore tokenStore, QObject *parent = nullptr);
    ~AuthSession() override;

    const AuthState &state() const { return m_state; }
    bool isAuthenticated() const { return m_state.isAuthenticated(); }
    // The signed-in user's id (0 for the placeholder while the profile loads); none when signed
    // out.
    std::optional<qint64> signedInUserId() const
    {
        if (!m_state.isAuthenticated() || !m_state.user)
            return std::nullopt;
        return m_state.user->id;
    }
    bool isRestoring() const { return m_restoring; }
    ProfileStatus profileStatus() const { return m_profileStatus; }
    // Signed in and the user is still the placeholder of a profile that is loading or failed.
    bool isProfilePending() const
    {
        return m_profileStatus == ProfileStatus::loading
            || m_profileStatus == ProfileStatus::failed;
    }

    // Replaces the state and notifies, every time (also when it equals the old one).
    void setState(const AuthState &state);

    // Signs in with the token and a placeholder user (id 0, "User") while the profile loads,
    // then with the profile's user; when the profile cannot be read, the placeholder stays and
    // the profile is tried again later.
    QCoro::Task<void> loadProfile(OAuthToken token);
    // True when a new token was obtained and stored. Unless forced, refreshes only when 5 or
    // fewer whole minutes (truncated) remain. One OAuthClient::refresh (which makes the attempts);
    // fatal codes and failures other than OAuth ones sign out.
    QCoro::Task<bool> ensureFreshToken(bool force = false);
    // Stores the token (a failure passes on, the state stays) and signs in.
    QCoro::Task<void> completeSignIn(User user, OAuthToken token);
    // Moves on whenever the session ends or another begins (a sign-out, a sign-in, a restored
    // session): what was read for an older value belongs to nobody now.
    quint64 sessionEpoch() const { return m_epoch; }
    // While signed in, replaces the user; otherwise does nothing. With `ofSession`, only while the
    // session is still that one (an answer read before a sign-out and another sign-in is
    // dropped).
    void replaceUser(const User &user, std::optional<quint64> ofSession = std::nullopt);
    // Signs out at once, clears the stored data, and starts revoking the token in the background
    // (failures ignored). Never fails.
    QCoro::Task<void> signOut();
    // Revokes the access token, then the refresh token; failures are ignored.
    static QCoro::Task<void> revokeTokens(OAuthToken token);

    // Loads the profile now when the last attempt failed (also done when the application becomes
    // active); otherwise does nothing.
    void retryProfile();

    ApiClient &apiClient() const { return *m_apiClient; }
    const TokenStore &tokenStore() const { return m_tokenStore; }
    const OAuthErrorMapper &errorMapper() const { return m_errorMapper; }

signals:
    void changed();
    // Emitted once when the restore begun at construction has finished.
    void restoreFinished();
    // profileStatus() changed (changed() follows as well when the state changed with it).
    void profileStatusChanged();

private slots:
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    QCoro::Task<void> restore();
    QCoro::Task<void> reloadProfile();
    void setProfileStatus(ProfileStatus status);
    void scheduleProfileRetry();
    // The refreshed (and stored) token, or nothing.
    QCoro::Task<std::optional<OAuthToken>> refreshStoredToken(bool force);

    AuthState m_state;
    TokenStore m_tokenStore;
    OAuthErrorMapper m_errorMapper;
    ApiClient *m_apiClient = nullptr;
    bool m_restoring = true;
    ProfileStatus m_profileStatus = ProfileStatus::none;
    QTimer m_profileRetry;
    std::chrono::milliseconds m_nextProfileRetry = firstProfileRetry;
    bool m_profileReloading = false;
    // Changes whenever a session begins or ends, so late answers of an earlier one are dropped.
    quint64 m_epoch = 0;
};

} // namespace navro
