#pragma once

#include "app/core/auth/oauth_token.h"
#include "app/core/records/user.h"

#include <QString>
#include <optional>

namespace navro {

enum class AuthStatus { authenticated, unauthenticated };

// "AuthStatus.authenticated" / "AuthStatus.unauthenticated".
QString toString(AuthStatus status);

// The session's state: signed in with a token and a user, or signed out.
struct AuthState
{
    AuthStatus status = AuthStatus::unauthenticated;
    std::optional<OAuthToken> token;
    std::optional<User> user;
    // Part of the text form and equality; nothing sets it at present.
    std::optional<QString> errorMessage;

    static const AuthState &signedOut();
    static AuthState authenticated(const OAuthToken &token, const User &user);
    AuthState copyWithUser(const User &newUser) const;

    bool isAuthenticated() const { return status == AuthStatus::authenticated; }

    // "AuthState(status: AuthStatus.authenticated, hasToken: true, hasUser: true, errorMessage:
    // null)".
    QString toString() const;

    bool operator==(const AuthState &) const = default;
};

size_t qHash(const AuthState &state, size_t seed = 0);

} // namespace navro
