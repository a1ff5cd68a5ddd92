#pragma once

namespace navro::devservice {

class RouteTable;

// One function per service area; each adds the routes of that area.
void addAdminRoutes(RouteTable &routes);
void addOAuthRoutes(RouteTable &routes);
void addAuthRoutes(RouteTable &routes);
void addProviderRoutes(RouteTable &routes);
void addContentRoutes(RouteTable &routes);
void addUserRoutes(RouteTable &routes);
void addCommunityRoutes(RouteTable &routes);
void addStreamingRoutes(RouteTable &routes);
void addUpdateRoutes(RouteTable &routes);
void addMediaRoutes(RouteTable &routes);
void addPresenceRoutes(RouteTable &routes);

} // namespace navro::devservice
