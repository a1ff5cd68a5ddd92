#pragma once

// The two provider sign-ins the sign-in screen can start. The application uses the real Google
// and Discord flows; tests hand the screen flows of their own.

#include "app/core/auth/discord_sign_in_result.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace navro::auth {

struct SignInFlows
{
    // Runs one whole sign-in: the service's token (already stored) and account, or a failure.
    using Flow = std::function<QCoro::Task<SignInResult>()>;

    Flow google;
    Flow discord;

    // Google through the process's GoogleAuthService; Discord through a DiscordAuthService of
    // its own with a new token store, kept alive until its last attempt has finished.
    static SignInFlows providers();
};

} // namespace navro::auth
