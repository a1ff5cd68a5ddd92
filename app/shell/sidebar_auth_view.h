#pragma once

#include "app/core/auth/auth_session.h"

#include <optional>

namespace navro::shell {

// What the rail shows of the session: signed in or not, the user, and whether that user is only
// the stand-in of a profile still loading. The rail rebuilds the parts that depend on it only
// when it changes; besides the user's identity, a new avatar or new experience points count as a
// change, so the avatar and the level never go stale.
struct SidebarAuthView
{
    bool signedIn = false;
    std::optional<User> user;
    bool profilePending = false;

    static SidebarAuthView of(const AuthSession &session)
    {
        return {session.isAuthenticated(), session.state().user,
            session.isAuthenticated() && session.isProfilePending()};
    }

    bool operator==(const SidebarAuthView &other) const
    {
        if (signedIn != other.signedIn || user.has_value() != other.user.has_value()
            || profilePending != other.profilePending)
            return false;
        if (!user)
            return true;
        return *user == *other.user && user->avatar == other.user->avatar
            && user->xp == other.user->xp;
    }
};

} // namespace navro::shell
