#include "app/shell_bindings.h"

#include "app/account/account_feature.h"
#include "app/account/sign_in_screen.h"
#include "app/app_providers.h"
#include "app/catalog/catalog_screens.h"
#include "app/catalog/content_api.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_api.h"
#include "app/community/discussion_feature.h"
#include "app/community/discussion_links.h"
#include "app/community_bindings.h"
#include "app/library/library_feature.h"
#include "app/manga/manga_screens.h"
#include "app/presence/user_status_reporter.h"
#include "app/profile/live_activity_source.h"
#include "app/profile/profile_feature.h"
#include "app/settings/settings_feature.h"
#include "app/shell/desktop_shell.h"
#include "app/shell/shell_screens.h"
#include "app/social/notifications_controller.h"
#include "app/social/social_feature.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"

namespace navro {

namespace {

// The page of the post a notification is about: the post is fetched first, with the signed-in
// user's stored token (a post only members see opens too); a post that cannot be fetched (gone,
// no connection) fails, and the notification says so.
QCoro::Task<ui::Route *> notificationPostRoute(
    const TitleRoutes *routes, ContentApi *content, qint64 postId)
{
    if (!routes->postDetails)
        co_return nullptr;
    community::CommunityApi api(*content);
    const CommunityPost post = co_await api.getCommunityPost(postId);
    co_return routes->postDetails(post);
}

// The request list's route by its start section, once the library registers it.
std::function<ui::Route *(int)> &requestListRoute()
{
    static std::function<ui::Route *(int)> route;
    return route;
}

} // namespace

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

void setRequestListRoute(std::function<ui::Route *(int initialTab)> route)
{
    requestListRoute() = std::move(route);
}

void registerFeatures(shell::ShellScreens &screens, AppProviders &providers)
{
    auth::registerAccountFeature(screens, providers.authSession());
    // Where taps on titles lead; the details screens fill it in. Lives as long as the pages.
    static TitleRoutes titleRoutes;
    SocialRoutes socialRoutes;
    socialRoutes.userProfile
        = [](qint64 id, const QString &name, const QString &username) -> ui::Route * {
        return titleRoutes.userProfile ? titleRoutes.userProfile(id, name, username) : nullptr;
    };
    ContentApi *content = &providers.contentApi();
    socialRoutes.postDetails
        = [content](qint64 postId) { return notificationPostRoute(&titleRoutes, content, postId); };
    // The drawer opens the request list on its first section, a request notification on the
    // user's own requests.
    socialRoutes.contentRequests = [](int initialTab) -> ui::Route * {
        return requestListRoute() ? requestListRoute()(initialTab) : nullptr;
    };
    screens.setRoute(shell::ShellDestination::contentRequests,
        []() -> ui::Route * { return requestListRoute() ? requestListRoute()(0) : nullptr; });
    // The shared follow state acts for the session: every follow button of the shell uses it.
    providers.followController();
    registerSocialFeature(screens, providers.notificationsController(), socialRoutes);
    registerTitleDetailsRoutes(providers.contentApi(), providers.authSession(), titleRoutes);
    registerMangaDetailsRoute(providers.contentApi(), providers.authSession(), titleRoutes);
    profile::registerProfileFeature(screens, providers.authSession(), titleRoutes);
    // The library's pages, the details pages' collection sheet and the request list.
    setRequestListRoute(library::registerLibraryFeature(screens, providers.authSession(),
        titleRoutes, [&providers] { return providers.contentRequestService(); }));
    // The own profile tells what the user is doing now from what the application reports.
    UserStatusReporter *reporter = &providers.userStatusReporter();
    profile::liveActivitySource() = {reporter, [reporter] { return reporter->activity(); }};
    community::registerDiscussions(providers.authSession(), titleRoutes);
    // Settings, help and feedback; the rail's update badge opens the update dialog over the
    // window with the release the update service holds (without its package address).
    settings::SettingsServices settingsServices;
    settingsServices.playback = &providers.playbackSettingsService();
    settingsServices.updates = &providers.updateService();
    settingsServices.contentRequests = [&providers] { return providers.contentRequestService(); };
    settings::registerSettingsFeature(screens, settingsServices);
    UpdateService *updates = &providers.updateService();
    screens.setUpdateDialog([updates](QWidget *window) {
        UpdateDialog::Arguments arguments;
        arguments.versionName = updates->latestVersionName().value_or(QString());
        arguments.changelog = updates->changelog();
        arguments.isCritical = updates->isCritical();
        arguments.sizeText = updates->sizeText();
        UpdateDialog::open(window, *updates, arguments, true);
    });
    community::discussionLinks().signIn
        = [&providers] { return auth::SignInScreen::route(providers.authSession()); };
    screens.setSectionPages([&providers] {
        QList<QWidget *> pages = shell::DesktopShell::placeholderPages();
        bindCommunity(providers, titleRoutes, pages);
        registerCatalogScreens(providers.contentApi(), providers.authSession(), titleRoutes, pages);
        registerMangaScreens(providers.contentApi(), titleRoutes, pages);
        return pages;
    });
}

} // namespace navro
