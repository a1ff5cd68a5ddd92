#include "app/shell/shell_screens.h"

#include "app/shell/notifications_panel.h"

#include <QHash>

namespace navro::shell {

namespace {

struct Registry
{
    QHash<int, ShellScreens::RouteBuilder> routes;
    ShellScreens::PanelBuilder panel;
    ShellScreens::UpdateDialogOpener updateDialog;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void ShellScreens::setRoute(ShellDestination destination, RouteBuilder builder)
{
    registry().routes.insert(int(destination), std::move(builder));
}

bool ShellScreens::hasRoute(ShellDestination destination)
{
    return bool(registry().routes.value(int(destination)));
}

ui::Route *ShellScreens::route(ShellDestination destination, AppProviders &providers)
{
    const RouteBuilder builder = registry().routes.value(int(destination));
    return builder ? builder(providers) : nullptr;
}

void ShellScreens::setNotificationsPanel(PanelBuilder builder)
{
    registry().panel = std::move(builder);
}

QWidget *ShellScreens::notificationsPanel(QWidget *window, const PanelArgs &args)
{
    if (registry().panel)
        return registry().panel(window, args);
    return new NotificationsPanel(args, window);
}

void ShellScreens::setUpdateDialog(UpdateDialogOpener opener)
{
    registry().updateDialog = std::move(opener);
}

bool ShellScreens::openUpdateDialog(QWidget *window, UpdateService &service)
{
    if (!registry().updateDialog)
        return false;
    registry().updateDialog(window, service);
    return true;
}

void ShellScreens::reset()
{
    registry() = Registry();
}

} // namespace navro::shell
