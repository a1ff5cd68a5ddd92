#include "app/social/notification_opening.h"

#include "app/social/notifications_controller.h"

#include <exception>

namespace navro {

NotificationOpening::NotificationOpening(
    NotificationsController *controller, SocialRoutes routes, Push push, Warn warn, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_routes(std::move(routes))
    , m_push(std::move(push))
    , m_warn(std::move(warn))
{ }

void NotificationOpening::setBusy(std::optional<qint64> id)
{
    if (m_busyPostId == id)
        return;
    m_busyPostId = id;
    emit busyChanged();
}

QCoro::Task<void> NotificationOpening::open(AppNotification notification)
{
    QPointer<NotificationOpening> self(this);
    if (!notification.isRead && m_controller) {
        co_await m_controller->markRead(notification.id);
        if (!self)
            co_return;
    }
    if (m_beforeOpen)
        m_beforeOpen();
    // The routes and the push outlive a pop-over that closes now.
    const SocialRoutes routes = m_routes;
    const Push push = m_push;
    const Warn warn = m_warn;

    switch (notificationTarget(notification)) {
    case NotificationTarget::discussion: {
        const qint64 postId = *notification.actionId;
        if (self)
            self->setBusy(postId);
        ui::Route *route = nullptr;
        try {
            if (routes.postDetails)
                route = co_await routes.postDetails(postId);
        } catch (const std::exception &) {
            route = nullptr;
        }
        if (!route) {
            if (warn)
                warn(QStringLiteral("That post is no longer available"));
        } else if (push) {
            co_await push(route);
        }
        if (self)
            self->setBusy(std::nullopt);
        break;
    }
    case NotificationTarget::profile: {
        const qint64 userId = notification.actionId
            ? *notification.actionId
            : (notification.actor ? notification.actor->id : 0);
        // Without an actor the profile is opened by id alone: its header reads "Profile" until
        // the profile answers.
        const QString name = notification.actor ? notification.actor->displayName() : QString();
        const QString username = notification.actor && notification.actor->username
            ? *notification.actor->username
            : QString();
        if (routes.userProfile && push)
            co_await push(routes.userProfile(userId, name, username));
        break;
    }
    case NotificationTarget::request:
        if (routes.contentRequests && push)
            co_await push(routes.contentRequests(requestListTab));
        break;
    case NotificationTarget::none:
        break;
    }
}

} // namespace navro
