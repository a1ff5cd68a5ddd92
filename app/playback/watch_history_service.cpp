/*
 * Uploads watch progress and deletes history entries, with a failed exchange ending as false and
 * not as an exception. Both coroutines take the same path: check the session, copy its token,
 * build the request, await the exchange, then require an accepted status code as well as a JSON
 * object whose success is true. The static helpers shape the upload's body without needing a
 * session or the network.
 */
#include "app/playback/watch_history_service.h"

#include "app/core/auth/auth_session.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

namespace navro {

WatchHistoryService::WatchHistoryService(AuthSession *session, QNetworkAccessManager *client)
    : m_session(session)
    , m_client(client)
{ }

// The guard also avoids dividing by zero. With a duration of 120, position 45 gives 37.5, 130 is
// clamped to 100 and a negative position to 0.
double WatchHistoryService::progressPercent(qint64 durationSeconds, qint64 positionSeconds)
{
    if (durationSeconds < 1)
        return 0.0;
    const double percent = double(positionSeconds) / double(durationSeconds) * 100.0;
    return std::clamp(percent, 0.0, 100.0);
}

QByteArray WatchHistoryService::progressBody(qint64 contentId, std::optional<qint64> episodeId,
    qint64 durationSeconds, qint64 positionSeconds)
{
    // Written by hand: the keys go in this order (a QJsonObject would sort them).
    const double progress = progressPercent(durationSeconds, positionSeconds);
    // 17 significant digits are enough to restore any double exactly. The 'g' format writes 50
    // without a fraction, so it becomes 50.0 below; 37.5 stays as it is, and so does a tiny value
    // with an exponent.
    QByteArray number = QByteArray::number(progress, 'g', 17);
    if (!number.contains('.') && !number.contains('e'))
        number += ".0";
    QByteArray body
        = "{\"content_id\":" + QByteArray::number(contentId) + ",\"progress\":" + number;
    // Tests presence, not value: an episode id of 0 is still sent.
    if (episodeId)
        body += ",\"episode_id\":" + QByteArray::number(*episodeId);
    return body + '}';
}

QCoro::Task<bool> WatchHistoryService::reportProgress(qint64 contentId,
    std::optional<qint64> episodeId, qint64 durationSeconds, qint64 positionSeconds)
{
    // m_session is a QPointer and turns null when the session is destroyed; the order of the tests
    // guards each dereference after it.
    if (!m_session || !m_session->state().isAuthenticated() || !m_session->state().token)
        co_return false;
    // Copied before the wait: nothing after co_await touches the session, so it may change or go
    // meanwhile.
    const QString accessToken = m_session->state().token->accessToken;
    net::HttpRequest request
        = net::HttpRequest::post(QUrl(AppEnv::baseUrl() + QStringLiteral("/user/progress")));
    request.setHeader("Content-Type", "application/json");
    request.setBody(progressBody(contentId, episodeId, durationSeconds, positionSeconds));
    request.setBearerToken(accessToken);
    try {
        const net::HttpResponse response = co_await net::send(request, timeout, m_client.data());
        if (response.statusCode != 200 && response.statusCode != 201)
            co_return false;
        // Invalid JSON gives a document that isn't an object, and a missing success key or the
        // string "true" doesn't equal the boolean, so each yields false.
        const QJsonDocument answer = QJsonDocument::fromJson(response.body);
        co_return answer.isObject()
            && answer.object().value(QLatin1String("success")) == QJsonValue(true);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> WatchHistoryService::removeFromHistory(qint64 entryId)
{
    if (!m_session || !m_session->state().isAuthenticated() || !m_session->state().token)
        co_return false;
    const QString accessToken = m_session->state().token->accessToken;
    net::HttpRequest request = net::HttpRequest::deleteResource(
        QUrl(AppEnv::baseUrl() + QStringLiteral("/user/history/") + QString::number(entryId)));
    request.setHeader("Content-Type", "application/json");
    request.setBearerToken(accessToken);
    try {
        const net::HttpResponse response = co_await net::send(request, timeout, m_client.data());
        // Stricter than reportProgress(): 201 counts as a failure here.
        if (response.statusCode != 200)
            co_return false;
        const QJsonDocument answer = QJsonDocument::fromJson(response.body);
        co_return answer.isObject()
            && answer.object().value(QLatin1String("success")) == QJsonValue(true);
    } catch (...) {
        co_return false;
    }
}

} // namespace navro
