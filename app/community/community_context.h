#pragma once

namespace navro {
class AuthSession;
class ContentApi;
struct TitleRoutes;
} // namespace navro

namespace navro::community {

class CommunityApi;

// What the community's views share: the services and where taps on users and posts lead. Owned
// by the feature; outlives every view.
struct CommunityContext
{
    ContentApi &content;
    CommunityApi &api;
    AuthSession *session = nullptr;
    const TitleRoutes &routes;
};

} // namespace navro::community
