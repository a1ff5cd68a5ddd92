/*
 * Hands the shell a callback that builds the sign-in route; it holds the session by reference, so
 * the session must outlive it.
 */
#include "app/account/account_feature.h"

#include "app/account/sign_in_screen.h"
#include "app/shell/shell_screens.h"

namespace navro::auth {

void registerAccountFeature(shell::ShellScreens &screens, AuthSession &session)
{
    screens.setRoute(
        shell::ShellDestination::signIn, [&session] { return auth::SignInScreen::route(session); });
}

} // namespace navro::auth
