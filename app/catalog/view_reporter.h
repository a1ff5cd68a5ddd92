#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

class ApiClient;
class AuthSession;
class ContentApi;

// Reports views in the background: for a signed-in user the view award starts first, then the
// title's counter (bearer variant); a guest only counts through ContentApi's public counter.
// Nothing waits for either, and no failure reaches the caller.
class ViewReporter
{
public:
    // Starts the reports of a movie play and returns at once.
    static void reportMovieView(AuthSession *session, ContentApi &api, qint64 movieId);
    // Starts the reports of an episode play: the award carries the episode's own id, the counter
    // the series id with the episode's season and episode numbers.
    static void reportEpisodeView(AuthSession *session, ContentApi &api, qint64 episodeId,
        qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber);
    // Starts the award and the counter of an opened manga; the task ends with the new view count
    // when the counter answered with a whole number (never fails). The caller may drop it.
    static QCoro::Task<std::optional<qint64>> reportMangaView(
        AuthSession *session, ContentApi &api, qint64 mangaId);

    // POST /user/increment-xp for "movie", "episode" or "manga": true only for status 200 with
    // `success` true; never fails.
    static QCoro::Task<bool> awardViewXp(ApiClient &client, qint64 contentId, QString contentType);
    // The bearer variant of a counter (a path of ContentApi::*ViewPath): POST of {} through the
    // client; the answer's data object. Failures: MessageError "Network error: ...".
    static QCoro::Task<QJsonObject> incrementView(ApiClient &client, QString path);

private:
    static QCoro::Task<> award(AuthSession *session, qint64 contentId, QString contentType);
    static QCoro::Task<std::optional<qint64>> count(AuthSession *session, QString path);
};

} // namespace navro
