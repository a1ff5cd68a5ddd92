#include "app/shell_bindings.h"

#include "app/account/account_feature.h"
#include "app/app_providers.h"
#include "app/catalog/catalog_screens.h"
#include "app/catalog/home_cards.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_feature.h"
#include "app/community/community_interface.h"
#include "app/manga/manga_screens.h"
#include "app/profile/profile_feature.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/shell_screens.h"
#include "app/social/avatar_images.h"
#include "app/social/notifications_controller.h"
#include "app/update/update_service.h"

namespace navro {

ShellBindings::ShellBindings(AppProviders &providers)
    : m_session(providers.authSession())
{
    NotificationsController &notifications = providers.notificationsController();
    m_badges.setUnreadCount(notifications.unreadCount());
    QObject::connect(&notifications, &NotificationsController::unreadCountChanged, &m_badges,
        [this, &notifications] { m_badges.setUnreadCount(notifications.unreadCount()); });
    m_badges.setUnreadRefresher([&notifications] { return notifications.refreshUnreadCount(); });

    UpdateService &updates = providers.updateService();
    auto showUpdate = [this, &updates] {
        m_badges.setUpdate(updates.latestVersionName(), updates.state() == UpdateState::completed);
    };
    showUpdate();
    QObject::connect(&updates, &UpdateService::changed, &m_badges, showUpdate);
}

void registerFeatures(shell::ShellScreens &screens, AppProviders &providers)
{
    auth::registerAccountFeature(screens, providers.authSession());
    installAvatarPictures();
    // Where taps on titles lead; the details screens fill it in. Lives as long as the pages.
    static TitleRoutes titleRoutes;
    registerTitleDetailsRoutes(providers.contentApi(), providers.authSession(), titleRoutes);
    profile::registerProfileFeature(screens, providers.authSession(), titleRoutes);
    setHomePostCardMaker(&community::createHomePostCard);
    screens.setSectionPages([&providers] {
        QList<QWidget *> pages = shell::DesktopShell::placeholderPages();
        registerCatalogScreens(providers.contentApi(), providers.authSession(), titleRoutes, pages);
        registerMangaScreens(providers.contentApi(), titleRoutes, pages);
        community::registerCommunityFeature(
            providers.contentApi(), providers.authSession(), titleRoutes, pages);
        return pages;
    });
}

} // namespace navro
