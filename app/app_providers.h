#pragma once

#include "app/catalog/content_api.h"
#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/library/content_request_service.h"
#include "app/library/local_watchlist.h"
#include "app/playback/playback_settings_service.h"
#include "app/presence/user_status_reporter.h"
#include "app/social/follow_controller.h"
#include "app/social/notifications_controller.h"
#include "app/update/update_service.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace navro {

class ApiClient;
class AuthSession;
class ContentApi;
class ContentRequestService;
class FollowController;
class LocalWatchlist;
class NotificationsController;
class PlaybackSettingsService;
class UpdateService;
class UserStatusReporter;

// The composition root: the application's ten long-lived state holders, in this order —
// ContentApi, AuthSession, ApiClient, UserStatusReporter, ContentRequestService, UpdateService,
// LocalWatchlist, PlaybackSettingsService, NotificationsController, FollowController. Each is
// created the first time it is looked up (a holder reads only the ones before it) and then lives
// until the providers go, which happens when the application ends. LocalWatchlist and
// PlaybackSettingsService are the process-wide instances. ContentRequestService is made anew on
// every change of the session (contentRequestServiceChanged). Screens get the providers through
// their constructor.
class AppProviders : public QObject
{
    Q_OBJECT
public:
    // How the session is made (tests give one over their own protected storage).
    using SessionFactory = std::function<AuthSession *(QObject *parent)>;

    // Builds the providers; no holder is created yet.
    explicit AppProviders(QObject *parent = nullptr, SessionFactory sessionFactory = {});
    ~AppProviders() override;

    static std::unique_ptr<AppProviders> createStateHolders(SessionFactory sessionFactory = {})
    {
        return std::make_unique<AppProviders>(nullptr, std::move(sessionFactory));
    }

    ContentApi &contentApi();
    AuthSession &authSession();
    ApiClient &apiClient();
    UserStatusReporter &userStatusReporter();
    // The current one; replaced (not changed) on every change of the session.
    std::shared_ptr<ContentRequestService> contentRequestService();
    UpdateService &updateService();
    LocalWatchlist &localWatchlist();
    PlaybackSettingsService &playbackSettingsService();
    NotificationsController &notificationsController();
    FollowController &followController();

    // The holders, in the order above.
    enum class Holder {
        ContentApi,
        AuthSession,
        ApiClient,
        UserStatusReporter,
        ContentRequestService,
        UpdateService,
        LocalWatchlist,
        PlaybackSettingsService,
        NotificationsController,
        FollowController,
    };
    Q_ENUM(Holder)

    // Whether a holder has been looked up (and so created) yet.
    bool isCreated(Holder holder) const { return m_creationOrder.contains(holder); }
    // The holders in the order they were created.
    QList<Holder> creationOrder() const { return m_creationOrder; }

signals:
    void contentRequestServiceChanged();

private:
    void created(Holder holder) { m_creationOrder.append(holder); }

    SessionFactory m_sessionFactory;
    QPointer<ContentApi> m_contentApi;
    QPointer<AuthSession> m_authSession;
    QPointer<ApiClient> m_apiClient;
    QPointer<UserStatusReporter> m_userStatusReporter;
    std::shared_ptr<ContentRequestService> m_contentRequestService;
    QPointer<UpdateService> m_updateService;
    bool m_watchlistLookedUp = false;
    bool m_playbackLookedUp = false;
    QPointer<NotificationsController> m_notificationsController;
    QPointer<FollowController> m_followController;
    QList<Holder> m_creationOrder;
};

} // namespace navro
