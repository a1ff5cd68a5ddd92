/*
 * Calls the service for experience, profile, activity and leaderboard data and turns each answer
 * into a record or an exception. The experience calls and the profile save build an ApiClient from
 * the session for the one call; the others build an HttpRequest themselves and send it with
 * requestDeadline. Both figure calls share readActivityStats, and getLeaderboard hands its body to
 * readLeaderboard, so these two readers work without a network. The requests are coroutines that
 * take their arguments by value, which keeps them alive across each co_await.
 */
#include "app/profile/profile_api.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/net/api_exception.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace navro::profile {

namespace {

// A missing error and an explicit null read alike, as "Unknown error"; other values appear in
// their text form.
QString apiErrorText(const QJsonObject &body)
{
    const QJsonValue error = body.value(QLatin1String("error"));
    return QStringLiteral("API Error: ")
        + ((error.isUndefined() || error.isNull()) ? QStringLiteral("Unknown error")
                                                   : jsonTextForm(error));
}

// Status 503 with the body "busy" gives "HTTP 503: busy". The body goes in whole, whatever its
// length.
QString statusFailure(int status, const QByteArray &body)
{
    return QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": ")
        + QString::fromUtf8(body);
}

// A body that is valid JSON but no object becomes an empty object, so the success test in the
// callers fails and raises.
QJsonObject jsonAnswer(const net::HttpResponse &response)
{
    const QJsonValue decoded = decodeJson(response.body);
    return decoded.toObject();
}

} // namespace

ProfileApi::ProfileApi(AuthSession *session)
    : m_session(session)
{ }

QCoro::Task<XpSummary> ProfileApi::getXpSummary()
{
    ApiClient client(m_session);
    const net::HttpResponse response = co_await client.get(QStringLiteral("/user/xp/summary"));
    // The status is checked before the body is read, so an error answer is not parsed as a
    // summary.
    checkResponse(response, QStringLiteral("XP summary"));
    co_return XpSummary::fromJson(decodeJsonBody(response));
}

QCoro::Task<XpBadges> ProfileApi::getXpBadges()
{
    ApiClient client(m_session);
    const net::HttpResponse response = co_await client.get(QStringLiteral("/user/xp/badges"));
    checkResponse(response, QStringLiteral("XP badges"));
    co_return XpBadges::fromJson(decodeJsonBody(response));
}

QCoro::Task<XpHistoryPage> ProfileApi::getXpHistory(QString period, int page)
{
    ApiClient client(m_session);
    ApiQuery query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("limit"), QString::number(XpHistoryPage::pageSize)});
    query.append({QStringLiteral("period"), period});
    const net::HttpResponse response
        = co_await client.get(QStringLiteral("/user/xp/history"), query);
    // The request is awaited before this block, so what it throws reaches the caller. Only an
    // ApiException from the check or the reading becomes the empty page.
    try {
        checkResponse(response, QStringLiteral("XP history"));
        co_return XpHistoryPage::fromJson(decodeJsonBody(response));
    } catch (const ApiException &) {
        co_return XpHistoryPage::empty();
    }
}

QCoro::Task<QJsonObject> ProfileApi::saveProfile(
    QVariantMap fields, std::optional<QString> imagePath)
{
    const QString prefix = QStringLiteral("Failed to update user profile: ");
    try {
        ApiClient client(m_session);
        net::HttpResponse response;
        if (imagePath)
            response = co_await client.uploadAvatar(fields, *imagePath);
        else
            response = co_await client.putProfile(QJsonObject::fromVariantMap(fields));
        // What is raised in this block passes through the handlers below: status 413 with the body
        // "too big" ends as "Failed to update user profile: HTTP 413: too big".
        if (response.statusCode != 200)
            throw MessageError(statusFailure(response.statusCode, response.body));
        const QJsonObject body = jsonAnswer(response);
        // Only the JSON value true counts as success; 1, the string "true" or a missing member is
        // a failure.
        if (body.value(QLatin1String("success")) != QJsonValue(true))
            throw MessageError(prefix + jsonTextForm(body.value(QLatin1String("error"))));
        co_return body.value(QLatin1String("data")).toObject();
    } catch (const MessageError &e) {
        // Some messages raised above already start with the prefix, so it is added only where it
        // is absent.
        throw MessageError(e.message().startsWith(prefix) ? e.message() : prefix + e.message());
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

QCoro::Task<User> ProfileApi::getUserProfile(qint64 userId, QString token)
{
    try {
        QString bearer = token;
        // A token passed in wins, even over an unexpired stored one. An expired stored token is
        // not sent; the request then goes out without one.
        if (bearer.isEmpty() && m_session) {
            try {
                const TokenStore store = m_session->tokenStore();
                const std::optional<OAuthToken> stored = co_await store.readToken();
                if (stored && !stored->isExpired())
                    bearer = stored->accessToken;
            } catch (const std::exception &) {
                // A store that cannot be read means no token.
            }
        }
        net::HttpRequest request = net::HttpRequest::get(
            ApiClient::serviceUrl(QStringLiteral("/user/profile/") + QString::number(userId)));
        request.setHeader("Content-Type", "application/json");
        request.setHeader("Accept", "application/json");
        if (!bearer.isEmpty())
            request.setBearerToken(bearer);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        // Tested before the general status check, so an unknown user gets this text rather than a
        // status and a body.
        if (response.statusCode == 404)
            throw MessageError(QStringLiteral("User not found"));
        if (response.statusCode != 200)
            throw MessageError(statusFailure(response.statusCode, response.body));
        const QJsonObject body = jsonAnswer(response);
        if (body.value(QLatin1String("success")) != QJsonValue(true))
            throw MessageError(apiErrorText(body));
        co_return User::fromJson(body.value(QLatin1String("data")).toObject());
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Failed to load user profile: ") + errorText(e));
    }
}

ActivityStats ProfileApi::readActivityStats(
    int statusCode, const QByteArray &body, const QString &reasonPhrase)
{
    Q_UNUSED(reasonPhrase);
    // Tested first, because 404 is the one failing status that counts as an answer: it gives
    // default figures instead of an exception.
    if (statusCode == 404)
        return {};
    if (statusCode != 200)
        throw MessageError(statusFailure(statusCode, body));
    const QJsonObject answer = decodeJson(body).toObject();
    if (answer.value(QLatin1String("success")) != QJsonValue(true))
        throw MessageError(apiErrorText(answer));
    const QJsonValue data = answer.value(QLatin1String("data"));
    // Without this test toObject() would turn a missing or mistyped data member into an empty
    // object, and figures that were not sent could pass for real ones.
    if (!data.isObject())
        throw MessageError(QStringLiteral("data is not an object"));
    return ActivityStats::fromJson(data.toObject());
}

QCoro::Task<ActivityStats> ProfileApi::fetchOwnActivityStats(QString accessToken)
{
    net::HttpRequest request
        = net::HttpRequest::get(ApiClient::serviceUrl(QStringLiteral("/user/activity-stats")));
    request.setHeader("Content-Type", "application/json");
    request.setBearerToken(accessToken);
    const net::HttpResponse response = co_await net::send(request, requestDeadline);
    co_return readActivityStats(response.statusCode, response.body, response.reasonPhrase);
}

QCoro::Task<ActivityStats> ProfileApi::getUserActivityStats(qint64 userId)
{
    net::HttpRequest request
        = net::HttpRequest::get(ApiClient::serviceUrl(QStringLiteral("/user/profile/")
            + QString::number(userId) + QStringLiteral("/activity-stats")));
    request.setHeader("Content-Type", "application/json");
    const net::HttpResponse response = co_await net::send(request, requestDeadline);
    co_return readActivityStats(response.statusCode, response.body, response.reasonPhrase);
}

QList<QJsonObject> ProfileApi::readLeaderboard(const QByteArray &body)
{
    // Not JSON: FormatError, as every other answer the client cannot read.
    const QJsonValue doc = decodeJson(body);
    QJsonArray list;
    if (doc.isArray()) {
        list = doc.toArray();
    } else if (doc.isObject()) {
        const QJsonObject object = doc.toObject();
        // The choice rests on success alone: when it is true and data is no list, the result is
        // empty and the leaderboard member is not tried.
        const QJsonValue member = object.value(QLatin1String("success")) == QJsonValue(true)
            ? object.value(QLatin1String("data"))
            : object.value(QLatin1String("leaderboard"));
        list = member.toArray();
    }
    QList<QJsonObject> entries;
    for (const QJsonValue &entry : std::as_const(list)) {
        // Entries that are no objects are dropped, so the result can be shorter than the list:
        // [{}, 5, {}] gives two entries.
        if (entry.isObject())
            entries.append(entry.toObject());
    }
    return entries;
}

QCoro::Task<QList<QJsonObject>> ProfileApi::getLeaderboard(QString period)
{
    ApiQuery query;
    query.append({QStringLiteral("period"), period});
    const net::HttpRequest request = net::HttpRequest::get(
        ApiClient::serviceUrl(QStringLiteral("/user/leaderboard/full-leaderboard"), query));
    const net::HttpResponse response = co_await net::send(request, requestDeadline);
    if (response.statusCode != 200)
        throw MessageError(QStringLiteral("HTTP ") + QString::number(response.statusCode)
            + QStringLiteral(": ") + response.reasonPhrase);
    co_return readLeaderboard(response.body);
}

} // namespace navro::profile
