#pragma once

#include "app/core/auth/auth_session.h"
#include "app/social/app_notification.h"
#include "app/social/notification_service.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

namespace navro {

// The notifications of the signed-in user: the loaded list, the unread count (cached across
// runs), the 60 s poll of the count and push registration (nothing to register on the desktop).
// The pop-over and the notifications page draw from it and call its operations; every change
// notifies the listeners, except after disposal. No operation ever fails.
class NotificationsController : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 60'000;
    // A poll tick within this time of a first-page load asks for nothing.
    static constexpr qint64 pollSkipMs = 120'000;
    static constexpr int pageSize = 30;
    static inline const QString cachedCountKey
        = QStringLiteral("cached_unread_notifications_count");

    // Starts restoreCachedUnreadCount without waiting.
    NotificationsController(
        AuthSession *session, NotificationService *service, QObject *parent = nullptr);

    // Tests: the wall clock the poll compares with.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    int unreadCount() const { return m_unreadCount; }
    const QList<AppNotification> &items() const { return m_items; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    // A first page has loaded since sign-in.
    bool loadedOnce() const { return m_loadedOnce; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QDateTime> lastLoadedAt() const { return m_lastLoadedAt; }
    bool isPolling() const { return m_poll.isActive(); }
    bool isPushRegistered() const { return m_pushRegistered; }
    // How many unread-count requests were sent (tests).
    int unreadRequestCount() const { return m_unreadRequests; }

    // The first page (signed in, no load running). With reset the list is emptied at once.
    QCoro::Task<void> load(bool reset = false);
    // The next page (none running, more exist, the list not empty). Pages follow the positions the
    // service has served, less the entries deleted here; entries already held are not added again.
    QCoro::Task<void> loadMore();
    // Marks one (id) or every (all) entry read at once, then at the service; a failure reloads.
    QCoro::Task<void> markRead(std::optional<qint64> id, bool all = false);
    // Removes the entry at once, then at the service; a failure reloads.
    QCoro::Task<void> deleteNotification(qint64 id);
    // While signed in: asks the service for the count, caches it and shows it when it differs.
    QCoro::Task<void> refreshUnreadCount();
    // Stores the count under cachedCountKey; failures ignored.
    void cacheUnreadCount(qint64 count);
    // Shows the cached count when it is above 0 and nothing is shown yet.
    QCoro::Task<void> restoreCachedUnreadCount();
    // Refresh now, (re)start the 60 s poll, register for push.
    void onSignedIn();
    void startPolling();
    void stopPolling();
    // The poll timer's body: nothing within 2 minutes of a first-page load, else the count.
    QCoro::Task<void> pollTick();
    // False on the desktop: there is no push token, so nothing is sent.
    QCoro::Task<bool> registerPushToken();
    // Back to the signed-out state: poll stopped, list and count emptied (0 also cached).
    void reset();
    void dispose() override;

signals:
    void unreadCountChanged(int count);

private:
    bool signedIn() const;
    void showCount(qint64 count);
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    QPointer<AuthSession> m_session;
    QPointer<NotificationService> m_service;
    std::function<QDateTime()> m_now;
    QList<AppNotification> m_items;
    int m_unreadCount = 0;
    bool m_hasMore = false;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_loadedOnce = false;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_lastLoadedAt;
    // The service positions the held pages cover (deletions made here move it back).
    int m_covered = 0;
    // Bumped by every first-page load and reset: an older load-more answer is dropped.
    int m_generation = 0;
    int m_unreadRequests = 0;
    // Moves on at every reset (sign-out, another user): an answer asked for before it is dropped.
    int m_sessionGeneration = 0;
    bool m_pushRegistered = false;
    QTimer m_poll;
};

} // namespace navro
