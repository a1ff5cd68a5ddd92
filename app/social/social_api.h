#pragma once

#include "app/social/follow_page.h"
#include "app/social/follow_result.h"
#include "app/social/notification_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

namespace navro {

class AuthSession;

// The follow and notification calls of the service API, made through the bearer client
// (ApiClient) over a session: bearer header, token refresh, 45 s for the whole exchange. Cheap to
// copy; each call builds its own client.
class SocialApi
{
public:
    explicit SocialApi(AuthSession *session);

    AuthSession *session() const { return m_session; }

    // POST /user/follow {"user_id"}. Any status but 200 raises the ApiException of
    // checkResponse ("follow").
    QCoro::Task<FollowResult> follow(qint64 userId) const;
    // DELETE /user/follow {"user_id"}: 200 is read; 404, 405, 5xx or a failure to get any answer
    // repeat it once as POST /user/follow {"user_id", "action": "unfollow"}; other statuses raise.
    QCoro::Task<FollowResult> unfollow(qint64 userId) const;
    // GET /user/follow?user_id: true for `is_following` true or 1, false for another value, none
    // when absent, null or on any failure. False without a request while signed out. Never raises.
    QCoro::Task<std::optional<bool>> getFollowState(qint64 userId) const;
    // GET /user/followers/{id}?page[&limit], with the bearer when signed in, else anonymous.
    QCoro::Task<FollowPage> getFollowers(
        qint64 userId, int page = 1, std::optional<int> limit = std::nullopt) const;
    // GET /user/following?user_id&page, with the bearer when signed in, else anonymous.
    QCoro::Task<FollowPage> getFollowing(qint64 userId, int page = 1) const;

    static constexpr int notificationsPageSize = 30;
    // GET /user/notifications?page&limit=30.
    QCoro::Task<NotificationPage> getNotifications(int page) const;
    // POST /user/notifications/read {"all": true} or {"id": n}; the remaining unread count.
    QCoro::Task<qint64> markNotificationsRead(bool all, std::optional<qint64> id) const;
    // GET /user/notifications/unread-count.
    QCoro::Task<qint64> getUnreadNotificationCount() const;
    // DELETE /user/notifications/{id}; the remaining unread count.
    QCoro::Task<qint64> deleteNotification(qint64 id) const;

    // The unread count of an answer: its (or its data's) "unread", a number or a numeric text,
    // never below 0; 0 otherwise.
    static qint64 unreadOf(const QJsonObject &body);

private:
    QPointer<AuthSession> m_session;
};

} // namespace navro
