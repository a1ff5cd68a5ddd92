#pragma once

#include "app/social/app_notification.h"
#include "app/social/notification_texts.h"
#include "app/social/social_routes.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace navro {

class NotificationsController;

// What selecting a notification does, without widgets (the pop-over and the page use it): mark
// it read when unread (awaited), close the pop-over when there is one, then open its target: the
// post (fetched first; "That post is no longer available" when that fails), the profile of the
// action id or else the actor, or the request list. The post being opened is `busyPostId` until
// its page closes.
class NotificationOpening : public QObject
{
    Q_OBJECT
public:
    // Pushes a route where the openings land and completes when it is popped.
    using Push = std::function<QCoro::Task<void>(ui::Route *route)>;
    using Warn = std::function<void(const QString &message)>;
    // The section of the request list a request notification opens: the user's own requests.
    static constexpr int requestListTab = 1;

    NotificationOpening(NotificationsController *controller, SocialRoutes routes, Push push,
        Warn warn, QObject *parent = nullptr);

    // Called after the read mark and before the target opens (the pop-over closes itself).
    void setBeforeOpen(std::function<void()> beforeOpen) { m_beforeOpen = std::move(beforeOpen); }

    std::optional<qint64> busyPostId() const { return m_busyPostId; }

    // Never fails.
    QCoro::Task<void> open(AppNotification notification);

signals:
    void busyChanged();

private:
    void setBusy(std::optional<qint64> id);

    QPointer<NotificationsController> m_controller;
    SocialRoutes m_routes;
    Push m_push;
    Warn m_warn;
    std::function<void()> m_beforeOpen;
    std::optional<qint64> m_busyPostId;
};

} // namespace navro
