#pragma once

#include <QString>
#include <functional>

namespace navro::ui {
class Route;
}

namespace navro::community {

// Pages of other areas that posts and comment threads open: the sign-in page and a user's
// profile. The composition root fills them in; until then the taps open nothing.
struct DiscussionLinks
{
    std::function<ui::Route *()> signIn;
    // User id, display name, username.
    std::function<ui::Route *(qint64, const QString &, const QString &)> userProfile;
};

// The process's links.
DiscussionLinks &discussionLinks();

} // namespace navro::community
