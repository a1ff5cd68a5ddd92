/*
 * Fetches a short list of user summaries in one coroutine, checking the response before its body
 * is decoded. The client is held by reference across the await, so it must outlive the task.
 */
#include "app/catalog/suggested_users.h"

#include "app/core/auth/api_client.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"

#include <QJsonArray>

namespace navro {

QCoro::Task<QList<FollowSummary>> fetchSuggestedUsers(ApiClient &client)
{
    ApiQuery query;
    query.append({QStringLiteral("limit"), QStringLiteral("10")});
    const net::HttpResponse response
        = co_await client.get(QStringLiteral("/user/suggested"), std::move(query));
    checkResponse(response, QStringLiteral("suggested"));
    const QJsonObject body = decodeJsonBody(response);
    const QJsonObject data = body.value(QLatin1String("data")).isObject()
        ? body.value(QLatin1String("data")).toObject()
        : body;
    QList<FollowSummary> users;
    // A missing or non-array `users` gives an empty list, while one entry that is not an object
    // fails the whole call.
    for (const QJsonValue &value : data.value(QLatin1String("users")).toArray()) {
        if (!value.isObject())
            throw FormatError(QStringLiteral("a suggested user is not an object"));
        users.append(FollowSummary::fromJson(value.toObject()));
    }
    co_return users;
}

} // namespace navro
