#pragma once

#include "app/profile/profile_screen_links.h"

namespace navro {
class AuthSession;
struct TitleRoutes;
} // namespace navro

namespace navro::shell {
class ShellScreens;
}

namespace navro::profile {

// Adds the profile area's screens: the account drawer's profile entry opens the own profile, and
// every avatar or name tap (title routes, the leaderboard, follow lists) opens a user's profile.
void registerProfileFeature(
    shell::ShellScreens &screens, AuthSession &session, TitleRoutes &titleRoutes);

} // namespace navro::profile
