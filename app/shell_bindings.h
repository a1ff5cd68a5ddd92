#pragma once

#include "app/shell/shell_badges.h"
#include "app/shell/shell_screens.h"
#include "app/shell/shell_services.h"

#include <functional>

namespace navro::ui {
class Route;
}

namespace navro {

class AppProviders;

// What the composition root hands the shell: the screens other areas register, and the rail's
// badge figures kept current from the notifications and update holders.
class ShellBindings
{
public:
    // Looks up the session, the notifications and the update holders (in that order).
    explicit ShellBindings(AppProviders &providers);

    shell::ShellScreens &screens() { return m_screens; }
    shell::ShellBadges &badges() { return m_badges; }
    shell::ShellServices services() { return {m_session, m_screens, m_badges}; }

private:
    AuthSession &m_session;
    shell::ShellScreens m_screens;
    shell::ShellBadges m_badges;
};

// Where the request list opens, by its start section (0 the catalog search, 1 the user's own
// requests): the account drawer's entry opens section 0, a request notification section 1. Until
// the library registers the list, both open nothing.
void setRequestListRoute(std::function<ui::Route *(int initialTab)> route);

// Every area's registration: adds its screens and section pages to what the root owns.
void registerFeatures(shell::ShellScreens &screens, AppProviders &providers);

} // namespace navro
