/*
 * Hands the shell two factories, one for the notifications page and one for the pop-over panel,
 * after installing the avatar pictures and storing the routes. Nothing is built at registration:
 * each widget is created when its factory is run, over the one controller they share.
 */
#include "app/social/social_feature.h"

#include "app/shell/shell_screens.h"
#include "app/social/avatar_images.h"
#include "app/social/notifications_controller.h"
#include "app/social/notifications_panel.h"
#include "app/social/notifications_screen.h"
#include "app/ui/windows_page_route.h"

#include <QPointer>

namespace navro {

void registerSocialFeature(
    shell::ShellScreens &screens, NotificationsController &controller, SocialRoutes routes)
{
    installAvatarPictures();
    setRegisteredSocialRoutes(routes);
    // The factories hold the controller weakly and copy the routes, so they may outlive both
    // arguments. Once the controller is gone they return null instead of a widget.
    QPointer<NotificationsController> held(&controller);
    screens.setRoute(shell::ShellDestination::notifications, [held, routes]() -> ui::Route * {
        return ui::WindowsPageRoute::create([held, routes](QWidget *parent) -> QWidget * {
            if (!held)
                return nullptr;
            return new NotificationsScreen(*held, routes, parent);
        });
    });
    screens.setNotificationsPanel(
        [held, routes](QWidget *window, const shell::ShellScreens::PanelArgs &args) -> QWidget * {
            if (!held)
                return nullptr;
            NotificationsPanel::Placement placement;
            placement.left = args.left;
            placement.bottom = args.bottom;
            placement.maxHeight = args.maxHeight;
            placement.ceiling = args.ceiling;
            placement.close = args.close;
            placement.seeAll = args.seeAll;
            return new NotificationsPanel(*held, routes, placement, window);
        });
}

} // namespace navro
