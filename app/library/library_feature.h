#pragma once

#include <functional>
#include <memory>

namespace navro {

class AuthSession;
class ContentRequestService;
struct TitleRoutes;

namespace shell {
class ShellScreens;
}
namespace ui {
class Route;
}

namespace library {

// The library's registration: the account drawer's "Watch History", "Liked Content" and
// "Collections" pages, the details pages' add-to-collection sheet, and the request list's route
// by its start section (returned: the composition root hands it on to whoever opens the list).
// `requests` gives the current ContentRequestService at the moment of each call.
std::function<ui::Route *(int initialTab)> registerLibraryFeature(shell::ShellScreens &screens,
    AuthSession &session, const TitleRoutes &routes,
    std::function<std::shared_ptr<ContentRequestService>()> requests);

} // namespace library
} // namespace navro
