/*
 * Keeps one process-wide builder for user profile routes, so callers can open a profile without
 * knowing its screen.
 */
#include "app/profile/profile_navigation.h"

#include "app/core/common/detached.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"

namespace navro::profile {

namespace {

ProfileNavigation::RouteBuilder &builder()
{
    // Created on first use, so it is ready however early the registration runs.
    static ProfileNavigation::RouteBuilder b;
    return b;
}

} // namespace

void ProfileNavigation::setUserProfileRoute(RouteBuilder b)
{
    builder() = std::move(b);
}

ui::Route *ProfileNavigation::userProfileRoute(const ProfileTarget &target)
{
    return builder() ? builder()(target) : nullptr;
}

void ProfileNavigation::openUserProfile(QWidget *from, const ProfileTarget &target)
{
    ui::Navigator *navigator = from ? ui::Navigator::of(from) : nullptr;
    if (!navigator)
        return;
    // Made after the navigator is found, so no route is created without one.
    if (ui::Route *route = userProfileRoute(target))
        detached(navigator->push(route));
}

} // namespace navro::profile
