#pragma once

// The user messages of a failed sign-in: every failure becomes one of a fixed set of messages,
// or its own text when that is short and harmless. Tokens, addresses, stack traces and server
// details never reach the screen.

#include <QString>
#include <exception>

namespace navro::auth {

// The message shown when nothing better can be said.
inline const QString genericSignInError
    = QStringLiteral("An error occurred during sign-in. Please try again.");

// The message shown when the signed-in token could not be stored (the system keyring is locked
// or unavailable).
inline const QString tokenStorageSignInError
    = QStringLiteral("Your sign-in could not be saved because the system keyring is locked or "
                     "unavailable. Unlock it and try again.");

// The user message for a failure, given its text form (what() of the exception).
QString signInErrorMessage(const QString &failureText);
// The user message for the failure held by the pointer; a failure to store the token gets
// tokenStorageSignInError.
QString signInErrorMessage(const std::exception_ptr &failure);

// The text itself (without the usual error wrappers) when it is short and harmless, else the
// generic message.
QString sanitizeSignInError(const QString &text);

// The text without the wrappers "Exception: ", "PlatformException(" and "Error: " (each removed
// once, in that order), without the code of a "(code, message, ...)" tuple, and, when a wrapper was
// removed, without the closing characters it left behind.
QString stripErrorPrefixes(const QString &text);

} // namespace navro::auth
