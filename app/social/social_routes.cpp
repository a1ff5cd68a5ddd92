/*
 * Keeps one set of social routes for the whole process, built empty on first use and replaced
 * whole.
 */
#include "app/social/social_routes.h"

namespace navro {

namespace {

SocialRoutes &registered()
{
    static SocialRoutes routes;
    return routes;
}

} // namespace

const SocialRoutes &registeredSocialRoutes()
{
    return registered();
}

void setRegisteredSocialRoutes(SocialRoutes routes)
{
    registered() = std::move(routes);
}

} // namespace navro
