#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace navro::ui {
class Route;
}

namespace navro::profile {

// Who a tap on an avatar or a name opens.
struct ProfileTarget
{
    qint64 id = 0;
    QString displayName;
    QString username;
};

// Opening a user's profile from anywhere (cards, comments, follow lists, the leaderboard). The
// profile area's registration sets the route builder; until then nothing opens.
class ProfileNavigation
{
public:
    using RouteBuilder = std::function<ui::Route *(const ProfileTarget &)>;

    static void setUserProfileRoute(RouteBuilder builder);
    // A new route of the user's profile screen, or nullptr when none is registered.
    static ui::Route *userProfileRoute(const ProfileTarget &target);
    // Pushes the user's profile on the navigator of `from`.
    static void openUserProfile(QWidget *from, const ProfileTarget &target);
};

} // namespace navro::profile
