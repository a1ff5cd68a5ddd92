#pragma once

#include "app/core/records/user.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace navro {
class AuthSession;
}

namespace navro::ui {
class Route;
}

namespace navro::profile {

// What the profile screens' buttons do beyond their own page.
class ProfileActions
{
public:
    // Copies "@" + username to the clipboard and shows "Copied @" + username.
    static void copyUserHandle(QWidget *context, const User &user);
    // Pushes the experience screen.
    static void openXpScreen(QWidget *context, AuthSession *session);
    static ui::Route *xpScreenRoute(AuthSession *session);
    // Pushes the given route (nothing without one).
    static void push(QWidget *context, ui::Route *route);
};

} // namespace navro::profile
