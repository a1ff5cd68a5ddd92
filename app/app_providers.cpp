/*
 * Creates the application's shared services on first request and takes them down in a fixed order.
 * An accessor that finds its member empty first gets the holders it depends on through their own
 * accessors, then stores the new object and records it with created(), so a dependency is listed
 * before its user. The lookups take no lock and parent new QObjects to this one, so calls belong
 * on this object's thread.
 */
#include "app/app_providers.h"

#include "app/catalog/content_api.h"
#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/library/content_request_service.h"
#include "app/library/local_watchlist.h"
#include "app/playback/playback_settings_service.h"
#include "app/presence/user_status_reporter.h"
#include "app/social/follow_controller.h"
#include "app/social/notification_service.h"
#include "app/social/notifications_controller.h"
#include "app/update/update_service.h"

namespace navro {

AppProviders::AppProviders(QObject *parent, SessionFactory sessionFactory)
    : QObject(parent)
    , m_sessionFactory(std::move(sessionFactory))
{ }

// Teardown has two passes: the dispose() calls finish before the first delete, so no holder is
// disposed after another has been deleted here. Holders never looked up are null, which the checks
// skip and delete ignores.
AppProviders::~AppProviders()
{
    // Change-notifying holders are disposed with their providers, last created first.
    if (m_followController)
        m_followController->dispose();
    if (m_notificationsController)
        m_notificationsController->dispose();
    if (m_updateService)
        m_updateService->dispose();
    if (m_userStatusReporter)
        m_userStatusReporter->dispose();
    if (m_contentApi)
        m_contentApi->dispose();
    // Children (the holders this object created) go with it; the session last, since the others
    // hold it.
    delete m_followController.data();
    delete m_notificationsController.data();
    delete m_updateService.data();
    delete m_userStatusReporter.data();
    delete m_apiClient.data();
    delete m_authSession.data();
    delete m_contentApi.data();
}

ContentApi &AppProviders::contentApi()
{
    if (!m_contentApi) {
        m_contentApi = new ContentApi(this);
        created(Holder::ContentApi);
    }
    return *m_contentApi;
}

AuthSession &AppProviders::authSession()
{
    if (!m_authSession) {
        // A supplied factory must return a non-null session, because the reference returned below
        // dereferences it.
        m_authSession = m_sessionFactory ? m_sessionFactory(this) : new AuthSession(this);
        created(Holder::AuthSession);
        // Every change of the session gives the views below a new request service.
        connect(m_authSession, &AuthSession::changed, this, [this] {
            // Before the first lookup there is nothing to replace; contentRequestService() will
            // build one from the session then.
            if (!m_contentRequestService)
                return;
            // Assigned before the signal, so a slot that calls contentRequestService() gets the
            // new object. Callers still holding the old pointer keep that service alive.
            m_contentRequestService = std::make_shared<ContentRequestService>(m_authSession);
            emit contentRequestServiceChanged();
        });
    }
    return *m_authSession;
}

ApiClient &AppProviders::apiClient()
{
    if (!m_apiClient) {
        AuthSession &session = authSession();
        m_apiClient = new ApiClient(&session, this);
        created(Holder::ApiClient);
    }
    return *m_apiClient;
}

UserStatusReporter &AppProviders::userStatusReporter()
{
    if (!m_userStatusReporter) {
        // On empty providers this records ContentApi, AuthSession, UserStatusReporter. If
        // apiClient() ran earlier, the order is AuthSession, ApiClient, ContentApi,
        // UserStatusReporter.
        ContentApi &api = contentApi();
        AuthSession &session = authSession();
        m_userStatusReporter = new UserStatusReporter(&api, &session, this);
        created(Holder::UserStatusReporter);
    }
    return *m_userStatusReporter;
}

std::shared_ptr<ContentRequestService> AppProviders::contentRequestService()
{
    if (!m_contentRequestService) {
        AuthSession &session = authSession();
        m_contentRequestService = std::make_shared<ContentRequestService>(&session);
        created(Holder::ContentRequestService);
    }
    return m_contentRequestService;
}

UpdateService &AppProviders::updateService()
{
    if (!m_updateService) {
        m_updateService = new UpdateService(this);
        created(Holder::UpdateService);
    }
    return *m_updateService;
}

LocalWatchlist &AppProviders::localWatchlist()
{
    if (!m_watchlistLookedUp) {
        // The instance is not owned here, so a flag replaces the null check and keeps repeated
        // lookups from recording it twice.
        m_watchlistLookedUp = true;
        created(Holder::LocalWatchlist);
    }
    return LocalWatchlist::instance();
}

PlaybackSettingsService &AppProviders::playbackSettingsService()
{
    if (!m_playbackLookedUp) {
        m_playbackLookedUp = true;
        created(Holder::PlaybackSettingsService);
    }
    return PlaybackSettingsService::instance();
}

NotificationsController &AppProviders::notificationsController()
{
    if (!m_notificationsController) {
        AuthSession &session = authSession();
        // The notification service is a shared instance, neither recorded as a holder nor deleted
        // by the destructor.
        m_notificationsController
            = new NotificationsController(&session, &NotificationService::instance(), this);
        created(Holder::NotificationsController);
    }
    return *m_notificationsController;
}

FollowController &AppProviders::followController()
{
    if (!m_followController) {
        AuthSession &session = authSession();
        // Keeps to the session by pointer, so the destructor deletes this controller first.
        m_followController = new FollowController(&session, this);
        created(Holder::FollowController);
    }
    return *m_followController;
}

} // namespace navro
