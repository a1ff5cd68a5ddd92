#pragma once

#include "app/core/auth/oauth_token.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace navro::platform {
class SecureStorage;
}

namespace navro {

// The signed-in user's token in protected storage. Stateless: any number of instances may exist
// and all use the same keys. The token is never written anywhere else, logged or shown.
class TokenStore
{
public:
    static inline const QString tokenKey = QStringLiteral("oauth_token");
    static inline const QString codeVerifierKey = QStringLiteral("pkce_code_verifier");
    static inline const QString stateKey = QStringLiteral("oauth_state");

    // Over the application's protected storage (navro::platform::registry()), looked up per call.
    TokenStore() = default;
    // Over the given storage (not owned; must outlive every call).
    explicit TokenStore(platform::SecureStorage *storage)
        : m_storage(storage)
    { }

    // The stored token, or nothing. A stored value that cannot be decoded or has the wrong shape
    // is removed (a failure of that removal passes on). A read that fails for a passing reason
    // (keyring locked or unavailable) gives nothing and leaves the stored value alone.
    QCoro::Task<std::optional<OAuthToken>> readToken() const;
    // Stores the token; one retry after 100 ms, then TokenStorageError (a MessageError) "Failed
    // to store token after retry: <reason>".
    QCoro::Task<void> saveToken(OAuthToken token) const;
    // Removes the token; MessageError "Failed to delete token: <reason>" on failure.
    QCoro::Task<void> deleteToken() const;
    // Removes the token and the transient sign-in keys, in that order; the first failure stops
    // and becomes MessageError "Failed to clear OAuth data: <reason>".
    QCoro::Task<void> clearOAuthData() const;

private:
    platform::SecureStorage *storage() const;

    platform::SecureStorage *m_storage = nullptr;
};

} // namespace navro
