/*
 * Wraps the service's list endpoints in coroutines. The two page fetches just build a path and a
 * message prefix and pass them to fetchEnvelopeData, which sends the request and checks the
 * status, the success flag and the data in that order. Its failures surface as MessageError,
 * whereas clearing the history answers with a plain bool.
 */
#include "app/library/library_lists_api.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

namespace navro {

// The strings are taken by value because the task outlives the statement that creates it: the
// callers' temporaries are gone before they await it.
QCoro::Task<QJsonObject> LibraryListsApi::fetchEnvelopeData(
    QPointer<AuthSession> session, QString path, QString prefix)
{
    try {
        ApiClient client(session.data());
        auto pending = client.get(path);
        const net::HttpResponse response = co_await pending;
        // HTTP/2 answers carry no reason phrase; a 502 without one reads "HTTP 502: null".
        if (response.statusCode != 200)
            throw MessageError(QStringLiteral("HTTP ") + QString::number(response.statusCode)
                + QStringLiteral(": ")
                + (response.reasonPhrase.isEmpty() ? QStringLiteral("null")
                                                   : response.reasonPhrase));
        const QJsonValue decoded = decodeJson(response.body);
        // toObject gives an empty object for other JSON kinds, so an array or a bare string fails
        // the success test below.
        const QJsonObject body = decoded.toObject();
        if (body.value(QLatin1String("success")) != QJsonValue(true))
            throw MessageError(prefix + jsonTextForm(body.value(QLatin1String("error"))));
        const QJsonValue data = body.value(QLatin1String("data"));
        // Missing data is undefined and fails here too; an empty object passes.
        if (!data.isObject())
            throw FormatError(
                QStringLiteral("the answer's data is not an object but ") + jsonKindName(data));
        co_return data.toObject();
    } catch (const std::exception &error) {
        throw MessageError(prefix + errorText(error));
    }
}

QCoro::Task<QJsonObject> LibraryListsApi::fetchFavoritesPage(
    QPointer<AuthSession> session, int page, int limit)
{
    auto pending2 = fetchEnvelopeData(session,
        QStringLiteral("/user/favorites?page=%1&limit=%2").arg(page).arg(limit),
        QStringLiteral("Failed to get favorites: "));
    co_return co_await pending2;
}

QCoro::Task<QJsonObject> LibraryListsApi::fetchHistoryPage(
    QPointer<AuthSession> session, int page, int limit)
{
    auto pending3 = fetchEnvelopeData(session,
        QStringLiteral("/user/history?page=%1&limit=%2").arg(page).arg(limit),
        QStringLiteral("Failed to get history: "));
    co_return co_await pending3;
}

QCoro::Task<bool> LibraryListsApi::clearWatchHistory(QPointer<AuthSession> session)
{
    try {
        ApiClient client(session.data());
        auto pending4 = client.deleteResource(QStringLiteral("/user/history/clear"));
        const net::HttpResponse response = co_await pending4;
        if (response.statusCode != 200)
            co_return false;
        co_return decodeJson(response.body).toObject().value(QLatin1String("success"))
            == QJsonValue(true);
    } catch (...) {
        // A refused request, a broken connection and an unreadable body all end as false, so the
        // caller cannot tell them apart.
        co_return false;
    }
}

} // namespace navro
