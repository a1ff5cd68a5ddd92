#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

namespace navro {

class AuthSession;

// The favourites and the watch history of the signed-in user, through a bearer client
// (ApiClient) of each call's own over the session.
class LibraryListsApi
{
public:
    // GET /user/favorites?page&limit: the envelope's data object. Failures raise MessageError
    // "Failed to get favorites: " followed by the inner failure's text form.
    static QCoro::Task<QJsonObject> fetchFavoritesPage(
        QPointer<AuthSession> session, int page, int limit);
    // GET /user/history?page&limit, the same with "Failed to get history: ".
    static QCoro::Task<QJsonObject> fetchHistoryPage(
        QPointer<AuthSession> session, int page, int limit);
    // DELETE /user/history/clear: true when the service answered 200 with success true; never
    // raises.
    static QCoro::Task<bool> clearWatchHistory(QPointer<AuthSession> session);

    // The data object of an enveloped answer of GET `path`, or MessageError `prefix` + the inner
    // failure's text form: "HTTP <status>: <reason>" for a status other than 200, the answer's
    // `error` ("null" when absent) when success is not true, the client's or the decoder's own
    // failure otherwise.
    static QCoro::Task<QJsonObject> fetchEnvelopeData(
        QPointer<AuthSession> session, QString path, QString prefix);
};

} // namespace navro
