#pragma once

#include "devservice/route_table.h"

namespace navro::devservice {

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
void addSocialRoutes(RouteTable &routes);
void addProfileRoutes(RouteTable &routes);
void addFeedbackRoutes(RouteTable &routes);
void addLibraryRoutes(RouteTable &routes);
void addRequestRoutes(RouteTable &routes);

// Wraps a handler so that its requests appear in the content request log (/__admin/content-log),
// for routes of other areas that the catalog's screens call (the view award).
RouteTable::Handler withContentLog(RouteTable::Handler handler);

} // namespace navro::devservice
