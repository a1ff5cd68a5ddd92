#pragma once

#include <QString>

namespace navro {

// What the user or the caller should do after an OAuth failure.
enum class OAuthRecoveryAction { retry, waitAndRetry, restartFlow, signOut, contactSupport };

// "OAuthRecoveryAction.retry" ...
QString toString(OAuthRecoveryAction action);

} // namespace navro
