#include "app/account/sign_in_flows.h"

#include "app/core/auth/discord_sign_in_service.h"
#include "app/core/auth/google_sign_in_service.h"

#include <memory>

namespace navro::auth {

namespace {

// The service is held by the running attempt, so that an attempt outlives the screen that
// started it.
QCoro::Task<SignInResult> runDiscord(std::shared_ptr<DiscordAuthService> service)
{
    co_return co_await service->signIn();
}

QCoro::Task<SignInResult> runGoogle()
{
    co_return co_await GoogleAuthService::instance().signIn();
}

} // namespace

SignInFlows SignInFlows::providers()
{
    auto discord = std::make_shared<DiscordAuthService>(TokenStore());
    SignInFlows flows;
    flows.google = [] { return runGoogle(); };
    flows.discord = [discord] { return runDiscord(discord); };
    return flows;
}

} // namespace navro::auth
