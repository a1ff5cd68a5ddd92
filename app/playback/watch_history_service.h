#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace navro {

class AuthSession;

// The watch history as the player and the history page use it: uploads how far a title was
// watched, and removes one entry of the history.
class WatchHistoryService
{
public:
    static constexpr std::chrono::milliseconds timeout {10000};

    explicit WatchHistoryService(AuthSession *session, QNetworkAccessManager *client = nullptr);

    // POST /user/progress {content_id, progress (0–100), episode_id (when given)} with the
    // session's bearer token. True when the service answered 200 or 201 with success true; false
    // for every failure, and without a request when signed out.
    QCoro::Task<bool> reportProgress(qint64 contentId, std::optional<qint64> episodeId,
        qint64 durationSeconds, qint64 positionSeconds);

    // DELETE /user/history/<entryId> with the session's bearer token (no freshness check, no
    // retry, 10 s for the whole exchange). True when the service answered 200 with success true;
    // false for every failure, and without a request when signed out.
    QCoro::Task<bool> removeFromHistory(qint64 entryId);

    // progress = position ÷ duration × 100, clamped to 0–100; 0 when the duration is under 1 s.
    static double progressPercent(qint64 durationSeconds, qint64 positionSeconds);
    // The JSON body: content_id, progress, then episode_id when given (in this order).
    static QByteArray progressBody(qint64 contentId, std::optional<qint64> episodeId,
        qint64 durationSeconds, qint64 positionSeconds);

private:
    QPointer<AuthSession> m_session;
    QPointer<QNetworkAccessManager> m_client;
};

} // namespace navro
