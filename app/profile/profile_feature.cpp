/*
 * Registers how the profile screens are built: one route for the signed-in user's own profile, set
 * on the shell's screens, and one builder for other users' profiles, set on ProfileNavigation. The
 * title routes get a forwarder to that same builder. The lambdas run long after registration, so
 * they hold the session through a guarded pointer.
 */
#include "app/profile/profile_feature.h"

#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/user_profile_route.h"
#include "app/profile/user_profile_screen.h"
#include "app/profile/windows_profile_details_screen.h"
#include "app/shell/shell_screens.h"
#include "app/ui/windows_page_route.h"

#include <QPointer>

namespace navro::profile {

void registerProfileFeature(
    shell::ShellScreens &screens, AuthSession &session, TitleRoutes &titleRoutes)
{
    // A QPointer turns null when the session is destroyed, so a route built later can notice it.
    QPointer<AuthSession> guarded(&session);
    // Held without a guard, so the screens must outlive the links.
    shell::ShellScreens *shellScreens = &screens;
    ProfileScreenLinks links;
    links.watchHistory
        = [shellScreens] { return shellScreens->route(shell::ShellDestination::watchHistory); };
    links.liked
        = [shellScreens] { return shellScreens->route(shell::ShellDestination::likedContent); };
    links.collections
        = [shellScreens] { return shellScreens->route(shell::ShellDestination::collections); };
    screens.setRoute(shell::ShellDestination::profile, [guarded, links] {
        return ui::WindowsPageRoute::create([guarded, links](QWidget *parent) -> QWidget * {
            // With the session gone the route still gets a page, an empty one.
            if (!guarded)
                return new QWidget(parent);
            return new WindowsProfileDetailsScreen(*guarded, links, parent);
        });
    });
    ProfileNavigation::setUserProfileRoute([guarded](const ProfileTarget &target) -> ui::Route * {
        return UserProfileRoute::create([guarded, target](QWidget *parent) -> QWidget * {
            return new UserProfileScreen(
                guarded, target.id, target.displayName, target.username, parent);
        });
    });
    // Looks the builder up on each call, so replacing it later takes effect here too.
    titleRoutes.userProfile = [](qint64 id, const QString &displayName, const QString &username) {
        return ProfileNavigation::userProfileRoute({id, displayName, username});
    };
}

} // namespace navro::profile
