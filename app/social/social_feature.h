#pragma once

#include "app/social/social_routes.h"

namespace navro {

class NotificationsController;

namespace shell {
class ShellScreens;
}

// Adds the social screens to the shell: the notifications page (the bell's "See all" and the
// notifications destination) and the bell's pop-over. Installs the avatar rules into the kit's
// avatar view.
void registerSocialFeature(
    shell::ShellScreens &screens, NotificationsController &controller, SocialRoutes routes);

} // namespace navro
