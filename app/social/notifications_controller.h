#pragma once

#include "app/core/auth/auth_session.h"
#include "app/social/notification_service.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>

namespace navro {

// The notifications state of the signed-in user as the shell needs it: the unread count, kept
// fresh by a 60 s poll while signed in and cached across runs. The notification list itself is
// added by the notifications area.
class NotificationsController : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 60'000;
    static inline const QString cachedCountKey
        = QStringLiteral("cached_unread_notifications_count");

    // Starts restoreCachedUnreadCount without waiting.
    NotificationsController(
        AuthSession *session, NotificationService *service, QObject *parent = nullptr);

    int unreadCount() const { return m_unreadCount; }
    bool isPolling() const { return m_poll.isActive(); }
    bool isPushRegistered() const { return m_pushRegistered; }
    // How many unread-count requests were sent (tests).
    int unreadRequestCount() const { return m_unreadRequests; }

    // Shows the cached count when it is above 0 and nothing is shown yet.
    QCoro::Task<void> restoreCachedUnreadCount();
    // While signed in: asks the service for the count, caches it and shows it. Never fails.
    QCoro::Task<void> refreshUnreadCount();
    // Refresh now, restart the 60 s poll, register for push (nothing to register on the desktop).
    void onSignedIn();
    // Back to the signed-out state: poll stopped, count 0 (also cached), notifies.
    void reset();
    void dispose() override;

signals:
    void unreadCountChanged(int count);

private:
    void showCount(int count);
    QCoro::Task<void> registerPushToken();

    QPointer<AuthSession> m_session;
    QPointer<NotificationService> m_service;
    int m_unreadCount = 0;
    int m_unreadRequests = 0;
    bool m_pushRegistered = false;
    QTimer m_poll;
};

} // namespace navro
