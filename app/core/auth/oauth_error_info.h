#pragma once

#include "app/core/auth/oauth_recovery_action.h"

#include <QString>

namespace navro {

// The result of mapping an OAuth error code.
struct OAuthErrorInfo
{
    QString code;
    QString userMessage;
    OAuthRecoveryAction action = OAuthRecoveryAction::restartFlow;

    bool operator==(const OAuthErrorInfo &) const = default;
};

} // namespace navro
