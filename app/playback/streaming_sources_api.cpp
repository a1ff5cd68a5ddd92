/*
 * Asks a server which streams a title or episode has and returns the entries as raw JSON objects.
 * fetchStreamingSources() settles the two bases and whether a second attempt is due;
 * fetchStreamingSourcesFrom() makes one attempt and reports its failures as StreamingSourcesError,
 * the only type the fallback logic catches. Strings are taken by value because the coroutines use
 * them after suspending; a client passed in must outlive the call.
 */
#include "app/playback/streaming_sources_api.h"

#include "app/core/config/app_env.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace navro {

QCoro::Task<QList<QJsonObject>> StreamingSourcesApi::fetchStreamingSourcesFrom(
    QString base, qint64 contentId, std::optional<qint64> episodeId, QNetworkAccessManager *client)
{
    // The base must not end in a slash. Content 42 with episode 7 adds
    // "/streaming_api.php/42/episode/7".
    QString address = base + QStringLiteral("/streaming_api.php/") + QString::number(contentId);
    if (episodeId)
        address += QStringLiteral("/episode/") + QString::number(*episodeId);
    net::HttpResponse response;
    try {
        response = co_await net::send(
            net::HttpRequest::get(QUrl(address, QUrl::StrictMode)), timeout, client);
    } catch (const net::HttpError &error) {
        throw StreamingSourcesError(error.message());
    }
    // Other success codes, such as 204, count as failures too.
    if (response.statusCode != 200)
        throw StreamingSourcesError(QStringLiteral("HTTP ") + QString::number(response.statusCode)
            + QStringLiteral(": ") + response.reasonPhrase);
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw StreamingSourcesError(QStringLiteral("FormatException: the answer is not JSON"));
    const QJsonObject answer = document.object();
    // Only the JSON value true passes; a missing field, 1 or "true" is a failure.
    if (answer.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue error = answer.value(QLatin1String("error"));
        // Going through QVariant keeps a numeric error readable: 12 becomes "12".
        throw StreamingSourcesError(QStringLiteral("API Error: ")
            + (error.isUndefined() || error.isNull() ? QStringLiteral("Unknown error")
                                                     : error.toVariant().toString()));
    }
    QList<QJsonObject> sources;
    const QJsonValue data = answer.value(QLatin1String("data"));
    // Missing or non-array data gives an empty list, not an error.
    if (data.isArray()) {
        for (const QJsonValue &entry : data.toArray()) {
            if (entry.isObject())
                sources.append(entry.toObject());
        }
    }
    co_return sources;
}

QCoro::Task<QList<QJsonObject>> StreamingSourcesApi::fetchStreamingSources(qint64 contentId,
    std::optional<qint64> episodeId, QString primaryBase, QString fallbackBase,
    QNetworkAccessManager *client)
{
    if (primaryBase.isEmpty())
        primaryBase = AppEnv::streamingApiBaseUrl();
    if (fallbackBase.isEmpty())
        fallbackBase = AppEnv::streamingFallbackUrl();
    std::optional<StreamingSourcesError> primaryError;
    try {
        QList<QJsonObject> sources
            = co_await fetchStreamingSourcesFrom(primaryBase, contentId, episodeId, client);
        if (!sources.isEmpty())
            co_return sources;
    } catch (const StreamingSourcesError &error) {
        // Kept for later, since co_await is not allowed inside a catch block.
        primaryError = error;
    }
    // Compared after the defaults are filled in; asking the same address again is skipped.
    if (fallbackBase == primaryBase) {
        if (primaryError)
            throw *primaryError;
        co_return QList<QJsonObject>();
    }
    try {
        co_return co_await fetchStreamingSourcesFrom(fallbackBase, contentId, episodeId, client);
    } catch (const StreamingSourcesError &error) {
        // The primary answered empty: that answer stands. Both failed: the caller hears of it.
        if (!primaryError)
            co_return QList<QJsonObject>();
        // Passes on the fallback's failure; the primary's message is dropped.
        throw;
    }
}

} // namespace navro
