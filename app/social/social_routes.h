#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace navro::ui {
class Route;
}

namespace navro {

// Where the social views lead: the pages other areas own. The composition root fills these in;
// an opening whose route is not set opens nothing.
struct SocialRoutes
{
    // Another user's profile: user id, display name, username.
    std::function<ui::Route *(qint64, const QString &, const QString &)> userProfile;
    // The page of a post: fetches the post and builds its route; fails when the post cannot be
    // fetched.
    std::function<QCoro::Task<ui::Route *>(qint64 postId)> postDetails;
    // The content request list on the given section: 0 the catalog search, 1 the user's own
    // requests (where a request notification leads).
    std::function<ui::Route *(int initialTab)> contentRequests;
};

// The routes the composition root registered (empty before it), for pages other areas open.
const SocialRoutes &registeredSocialRoutes();
void setRegisteredSocialRoutes(SocialRoutes routes);

} // namespace navro
