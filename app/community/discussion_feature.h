#pragma once

namespace navro {
class AuthSession;
struct TitleRoutes;
} // namespace navro

namespace navro::community {

// Wires posts and comment threads into the application: taps on posts open the post page, the
// details pages' comments panel shows the thread, the post cache follows the signed-in user, and
// names in threads open profiles through `routes`. `routes` must outlive the application's pages.
void registerDiscussions(AuthSession &session, TitleRoutes &routes);

} // namespace navro::community
