/*
 * Builds the signed-in, signed-out and user-swapped values of AuthState, and gives them a text
 * form and a hash that agrees with the defaulted equality.
 */
#include "app/core/auth/auth_state.h"

#include <QHashFunctions>

namespace navro {

QString toString(AuthStatus status)
{
    return status == AuthStatus::authenticated ? QStringLiteral("AuthStatus.authenticated")
                                               : QStringLiteral("AuthStatus.unauthenticated");
}

const AuthState &AuthState::signedOut()
{
    // One immutable instance, built on first use and shared afterwards, so the returned reference
    // outlives the call.
    static const AuthState state;
    return state;
}

AuthState AuthState::authenticated(const OAuthToken &token, const User &user)
{
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.token = token;
    state.user = user;
    return state;
}

AuthState AuthState::copyWithUser(const User &newUser) const
{
    AuthState copy = *this;
    copy.user = newUser;
    return copy;
}

QString AuthState::toString() const
{
    const auto flag
        = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // Token and user appear only as present or absent, so the contents of neither reach the text.
    return QStringLiteral("AuthState(status: ") + navro::toString(status)
        + QStringLiteral(", hasToken: ") + flag(token.has_value()) + QStringLiteral(", hasUser: ")
        + flag(user.has_value()) + QStringLiteral(", errorMessage: ")
        + errorMessage.value_or(QStringLiteral("null")) + QLatin1Char(')');
}

size_t qHash(const AuthState &state, size_t seed)
{
    // An empty optional counts as 0, so equal states hash alike; a value that itself hashes to 0
    // merely collides with it.
    return qHashMulti(seed, int(state.status), state.token ? qHash(*state.token) : 0,
        state.user ? qHash(*state.user) : 0, state.errorMessage ? qHash(*state.errorMessage) : 0);
}

} // namespace navro
