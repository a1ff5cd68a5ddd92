/*
 * Holds the builders other areas register and runs them when a screen is asked for, so nothing is
 * built at registration. What happens without a builder differs: no route, a built-in pop-over, or
 * false for the update dialog.
 */
#include "app/shell/shell_screens.h"

#include "app/shell/notifications_panel.h"

namespace navro::shell {

void ShellScreens::setRoute(ShellDestination destination, RouteBuilder builder)
{
    // Registering a destination again replaces its earlier builder.
    m_routes.insert(int(destination), std::move(builder));
}

bool ShellScreens::hasRoute(ShellDestination destination) const
{
    // A missing key yields an empty function, which converts to false; an empty builder that was
    // registered counts as missing too.
    return bool(m_routes.value(int(destination)));
}

ui::Route *ShellScreens::route(ShellDestination destination) const
{
    const RouteBuilder builder = m_routes.value(int(destination));
    return builder ? builder() : nullptr;
}

void ShellScreens::setNotificationsPanel(PanelBuilder builder)
{
    m_panel = std::move(builder);
}

QWidget *ShellScreens::notificationsPanel(QWidget *window, const PanelArgs &args) const
{
    if (m_panel)
        return m_panel(window, args);
    return new NotificationsPanel(args, window);
}

void ShellScreens::setUpdateDialog(UpdateDialogOpener opener)
{
    m_updateDialog = std::move(opener);
}

bool ShellScreens::openUpdateDialog(QWidget *window) const
{
    if (!m_updateDialog)
        return false;
    m_updateDialog(window);
    return true;
}

void ShellScreens::setSectionPages(SectionPagesBuilder builder)
{
    m_sectionPages = std::move(builder);
}

} // namespace navro::shell
