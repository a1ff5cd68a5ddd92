/*
 * Turns each social call into one HTTP exchange and a typed result. A method builds an ApiClient
 * over the session, awaits the answer, passes it through the status check and JSON decoding, and
 * hands the object to a result parser. Errors reach the caller as exceptions, except in
 * getFollowState, which turns them into an empty result, and in unfollow, which first tries a
 * second request for some of them. The calls that return a count share unreadOf.
 */
#include "app/social/social_api.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/api_exception.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/json_readers.h"

#include <QJsonObject>

namespace navro {

namespace {

// The status is checked before the body is decoded, so an error answer raises for its status and
// not for a body that is no JSON.
QJsonObject checked(const net::HttpResponse &response, const QString &subject)
{
    checkResponse(response, subject);
    return decodeJsonBody(response);
}

ApiQuery pageQuery(int page)
{
    ApiQuery query;
    query.append({QStringLiteral("page"), QString::number(page)});
    return query;
}

} // namespace

SocialApi::SocialApi(AuthSession *session)
    : m_session(session)
{ }

QCoro::Task<FollowResult> SocialApi::follow(qint64 userId) const
{
    ApiClient client(m_session.data());
    QJsonObject body;
    body.insert(QStringLiteral("user_id"), userId);
    const QString path = QStringLiteral("/user/follow");
    const net::HttpResponse response = co_await client.post(path, body);
    co_return FollowResult::fromJson(checked(response, QStringLiteral("follow")));
}

// Tries DELETE first and falls back to POST. For example, 200 returns at once, 405 or 503 goes on
// to the POST, and 403 raises without a second request.
QCoro::Task<FollowResult> SocialApi::unfollow(qint64 userId) const
{
    ApiClient client(m_session.data());
    QJsonObject body;
    body.insert(QStringLiteral("user_id"), userId);
    const QString path = QStringLiteral("/user/follow");
    // Stays empty when the request ends without an answer. The fallback sits after the try block
    // because co_await is not allowed inside a catch handler.
    std::optional<net::HttpResponse> answer;
    try {
        answer = co_await client.deleteResource(path, body);
    } catch (const ApiException &) {
        // An ApiException goes to the caller and does not trigger the POST.
        throw;
    } catch (const std::exception &) {
        // No answer at all: the POST form below.
    }
    if (answer) {
        const int status = answer->statusCode;
        if (status == 200)
            co_return FollowResult::fromJson(decodeJsonBody(*answer));
        // This relies on checkResponse throwing for these statuses; if it returned, control would
        // run on into the POST.
        if (status != 404 && status != 405 && status < 500)
            checkResponse(*answer, QStringLiteral("unfollow"));
    }
    // The copy keeps user_id and adds the action that tells this POST from the one follow sends to
    // the same path.
    QJsonObject post = body;
    post.insert(QStringLiteral("action"), QStringLiteral("unfollow"));
    const net::HttpResponse response = co_await client.post(path, post);
    co_return FollowResult::fromJson(checked(response, QStringLiteral("unfollow")));
}

QCoro::Task<std::optional<bool>> SocialApi::getFollowState(qint64 userId) const
{
    // A session that has been destroyed counts as signed out.
    if (!m_session || !m_session->isAuthenticated())
        co_return false;
    try {
        ApiClient client(m_session.data());
        ApiQuery query;
        query.append({QStringLiteral("user_id"), QString::number(userId)});
        const net::HttpResponse response
            = co_await client.get(QStringLiteral("/user/follow"), std::move(query));
        const QJsonObject body = checked(response, QStringLiteral("follow state"));
        const QJsonValue data = body.value(QLatin1String("data"));
        // Accepts the flag inside a "data" object or at the top level: {"data": {"is_following":
        // true}} and {"is_following": 1} both give true.
        const QJsonObject source = data.isObject() ? data.toObject() : body;
        const QJsonValue flag = source.value(QLatin1String("is_following"));
        // None means the state is unknown, which callers must keep apart from a definite false.
        if (flag.isUndefined() || flag.isNull())
            co_return std::nullopt;
        if (flag.isBool())
            co_return flag.toBool();
        // Only the number 1 counts as true here; 0, 2 and the text "1" give false.
        co_return flag.isDouble() && flag.toDouble() == 1.0;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<FollowPage> SocialApi::getFollowers(
    qint64 userId, int page, std::optional<int> limit) const
{
    ApiClient client(m_session.data());
    ApiQuery query = pageQuery(page);
    // Without a limit the parameter is left out, and the page size is up to the server.
    if (limit)
        query.append({QStringLiteral("limit"), QString::number(*limit)});
    const net::HttpResponse response = co_await client.getOptionalAuth(
        QStringLiteral("/user/followers/") + QString::number(userId), std::move(query));
    co_return FollowPage::fromJson(checked(response, QStringLiteral("followers")));
}

QCoro::Task<FollowPage> SocialApi::getFollowing(qint64 userId, int page) const
{
    ApiClient client(m_session.data());
    ApiQuery query;
    // The user goes into the query here, while getFollowers puts it into the path.
    query.append({QStringLiteral("user_id"), QString::number(userId)});
    query.append(pageQuery(page));
    const net::HttpResponse response
        = co_await client.getOptionalAuth(QStringLiteral("/user/following"), std::move(query));
    co_return FollowPage::fromJson(checked(response, QStringLiteral("following")));
}

QCoro::Task<NotificationPage> SocialApi::getNotifications(int page) const
{
    ApiClient client(m_session.data());
    ApiQuery query = pageQuery(page);
    query.append({QStringLiteral("limit"), QString::number(notificationsPageSize)});
    const net::HttpResponse response
        = co_await client.get(QStringLiteral("/user/notifications"), std::move(query));
    co_return NotificationPage::fromJson(checked(response, QStringLiteral("notifications")));
}

// The two arguments are independent: each adds its own key, so passing both sends both and passing
// neither sends an empty object.
QCoro::Task<qint64> SocialApi::markNotificationsRead(bool all, std::optional<qint64> id) const
{
    ApiClient client(m_session.data());
    QJsonObject body;
    if (all)
        body.insert(QStringLiteral("all"), true);
    if (id)
        body.insert(QStringLiteral("id"), *id);
    const net::HttpResponse response
        = co_await client.post(QStringLiteral("/user/notifications/read"), body);
    co_return unreadOf(checked(response, QStringLiteral("mark read")));
}

QCoro::Task<qint64> SocialApi::getUnreadNotificationCount() const
{
    ApiClient client(m_session.data());
    const net::HttpResponse response
        = co_await client.get(QStringLiteral("/user/notifications/unread-count"));
    co_return unreadOf(checked(response, QStringLiteral("unread count")));
}

QCoro::Task<qint64> SocialApi::deleteNotification(qint64 id) const
{
    ApiClient client(m_session.data());
    const net::HttpResponse response = co_await client.deleteResource(
        QStringLiteral("/user/notifications/") + QString::number(id));
    co_return unreadOf(checked(response, QStringLiteral("delete notification")));
}

// The top-level value wins, even when it is 0; "data" is read only when that value is absent or
// null. So {"unread": null, "data": {"unread": 4}} gives 4, and {"unread": -2} gives 0. A "data"
// that is no object reads as an empty one.
qint64 SocialApi::unreadOf(const QJsonObject &body)
{
    QJsonValue unread = body.value(QLatin1String("unread"));
    if (unread.isUndefined() || unread.isNull())
        unread = body.value(QLatin1String("data")).toObject().value(QLatin1String("unread"));
    return qMax<qint64>(0, jsonToInt(unread));
}

} // namespace navro
