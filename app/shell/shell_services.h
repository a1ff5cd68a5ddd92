#pragma once

// What the chrome uses of the rest of the application, handed to it by the composition root:
// the session, the screens other areas registered and the rail's badge figures.

namespace navro {
class AuthSession;
}

namespace navro::shell {

class ShellBadges;
class ShellScreens;

struct ShellServices
{
    AuthSession &session;
    ShellScreens &screens;
    ShellBadges &badges;
};

} // namespace navro::shell
