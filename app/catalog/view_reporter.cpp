/*
 * Sends the view award and the view count of a movie, an episode or a manga. A report method
 * starts award() for a signed-in session and then count() in either case; both are coroutines that
 * run inside the call up to their first wait and finish later. count() applies the same signedIn()
 * test again to choose between incrementView() and the public counter. The class keeps no state,
 * so two reports of one title are sent as two.
 */
#include "app/catalog/view_reporter.h"

#include "app/catalog/content_api.h"
#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QPointer>

namespace navro {

namespace {

bool signedIn(AuthSession *session)
{
    return session && session->isAuthenticated();
}

} // namespace

QCoro::Task<bool> ViewReporter::awardViewXp(
    ApiClient &client, qint64 contentId, QString contentType)
{
    try {
        QJsonObject body;
        body.insert(QStringLiteral("action"), QStringLiteral("view_content"));
        body.insert(QStringLiteral("content_id"), contentId);
        body.insert(QStringLiteral("content_type"), contentType);
        const QString path = QStringLiteral("/user/increment-xp");
        const net::HttpResponse response = co_await client.post(path, body);
        if (response.statusCode != 200)
            co_return false;
        const QJsonValue decoded = decodeJson(response.body);
        // toObject() of an answer that is not an object is empty, so such an answer gives false,
        // as does a `success` of 1 or "true".
        co_return decoded.toObject().value(QLatin1String("success")) == QJsonValue(true);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<QJsonObject> ViewReporter::incrementView(ApiClient &client, QString path)
{
    try {
        const net::HttpResponse response = co_await client.post(path, QJsonObject());
        const QJsonValue data = ContentApi::envelopeData(response).value(QLatin1String("data"));
        // Stops here for a missing `data` too; the catch below turns this FormatError into the
        // "Network error: " message.
        if (!data.isObject())
            throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
        co_return data.toObject();
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Network error: ") + errorText(e));
    }
}

QCoro::Task<> ViewReporter::award(AuthSession *session, qint64 contentId, QString contentType)
{
    // The client lives in this coroutine's frame because awardViewXp() holds it by reference
    // across its wait; it must stay until that task has ended.
    ApiClient client(session);
    co_await awardViewXp(client, contentId, contentType);
}

QCoro::Task<std::optional<qint64>> ViewReporter::count(AuthSession *session, QString path)
{
    try {
        QJsonObject data;
        if (signedIn(session)) {
            ApiClient client(session);
            data = co_await incrementView(client, path);
        } else {
            data = co_await ContentApi::countView(path);
        }
        const QJsonValue views = data.value(QLatin1String("views"));
        // An answer without a whole `views` number falls through to the empty result, the same one
        // a failed request gives.
        if (isJsonInteger(views))
            co_return views.toInteger();
    } catch (...) {
        // A failed count leaves the screen as it was.
    }
    co_return std::nullopt;
}

void ViewReporter::reportMovieView(AuthSession *session, ContentApi &api, qint64 movieId)
{
    Q_UNUSED(api);
    if (signedIn(session))
        award(session, movieId, QStringLiteral("movie"));
    count(session, ContentApi::movieViewPath(movieId));
}

void ViewReporter::reportEpisodeView(AuthSession *session, ContentApi &api, qint64 episodeId,
    qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber)
{
    Q_UNUSED(api);
    if (signedIn(session))
        award(session, episodeId, QStringLiteral("episode"));
    count(session, ContentApi::episodeViewPath(seriesId, seasonNumber, episodeNumber));
}

QCoro::Task<std::optional<qint64>> ViewReporter::reportMangaView(
    AuthSession *session, ContentApi &api, qint64 mangaId)
{
    Q_UNUSED(api);
    if (signedIn(session))
        award(session, mangaId, QStringLiteral("manga"));
    // Hands on the running task instead of awaiting it; dropping the task does not stop the
    // request.
    return count(session, ContentApi::mangaViewPath(mangaId));
}

} // namespace navro
