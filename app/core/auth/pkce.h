#pragma once

// Proof key for code exchange (S256) and the random texts of one sign-in attempt.

#include <QString>

namespace navro::auth {

// 32 bytes from the system's secure random source, base64url without padding (43 characters).
// Used for both the state and the code verifier of an attempt.
QString randomUrlSafeToken();

// The S256 challenge of a verifier: base64url(SHA-256(UTF-8 of verifier)) without padding.
QString pkceChallenge(const QString &verifier);

} // namespace navro::auth
