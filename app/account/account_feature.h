#pragma once

namespace navro {
class AuthSession;
}

namespace navro::shell {
class ShellScreens;
}

namespace navro::auth {

// Adds the account area's screens to the shell: the sign-in screen over the session.
void registerAccountFeature(shell::ShellScreens &screens, AuthSession &session);

} // namespace navro::auth
