/*
 * Turns request actions into HTTP exchanges and reduces the answers to plain values. A public call
 * builds a path or an ordered JSON body and awaits exchange(), which adds headers and the deadline
 * and returns the response whatever its status. Lookups pass through fetchList() or fetchObject(),
 * where failure and refusal end in the same empty value, while creating and retrying keep the
 * reason in a RequestResult. The only state is the pointer to the session, read anew for each
 * exchange.
 */
#include "app/library/content_request_service.h"

#include "app/core/config/app_env.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/https_only.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace navro {

namespace {

// A missing key reads as undefined and an explicit null as null; both count as no value here.
// False, 0 and an empty string are present.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// A value "as text": none when absent or null, else its text form.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (!present(value))
        return std::nullopt;
    return jsonTextForm(value);
}

// "0:00:15.000000", the way the time-out's limit is written in its text.
QString durationText(std::chrono::milliseconds limit)
{
    // Each unit keeps only what the larger one leaves over, except the hours, which may grow past
    // 24. For example, 90,061,500 ms gives 25 hours, 1 minute, 1 second and 500 * 1000
    // microseconds: "25:01:01.500000".
    const qint64 ms = limit.count();
    const qint64 hours = ms / 3'600'000;
    const qint64 minutes = ms / 60'000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    const qint64 micros = ms % 1000 * 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

} // namespace

net::HttpHeaders ContentRequestService::buildHeaders() const
{
    net::HttpHeaders headers {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // The session is held by a QPointer, so once it is destroyed this reads as null and the
    // headers go without Authorization. The token is read per call, so a renewed one is used from
    // the next call on.
    if (m_session && m_session->state().token)
        headers.append(
            {"Authorization", "Bearer " + m_session->state().token->accessToken.toUtf8()});
    return headers;
}

QCoro::Task<net::HttpResponse> ContentRequestService::exchange(
    Method method, QString pathAndQuery, std::optional<QByteArray> jsonBody) const
{
    const QUrl url(AppEnv::baseUrl() + pathAndQuery);
    // The request may carry the bearer token: it is only ever sent over https.
    net::ensureHttps(url);
    net::HttpRequest request(
        method == Method::Post ? net::HttpRequest::Method::Post : net::HttpRequest::Method::Get,
        url);
    request.setHeaders(buildHeaders());
    // Set on every request, whether or not buildHeaders() found a token.
    request.setCarriesCredential();
    if (jsonBody)
        request.setBody(*jsonBody);
    // A failure to get an answer is thrown through this await; the calls built on exchange() turn
    // it into an empty value or a failed result. An error status is no exception and comes back as
    // a response.
    auto pending = net::send(std::move(request), requestTimeout);
    co_return co_await pending;
}

bool ContentRequestService::isAccepted(int statusCode, const QJsonObject &body)
{
    if (statusCode != 200)
        return false;
    // Either sign is enough: {"success": false, "code": 200} is accepted. The types count too, so
    // "true" or "200" as text is not.
    const QJsonValue code = body.value(QLatin1String("code"));
    return body.value(QLatin1String("success")) == QJsonValue(true)
        || (code.isDouble() && code.toDouble() == 200.0);
}

QJsonObject ContentRequestService::decodeBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An answer that is no JSON at all, such as an HTML error page, ends here.
    if (error.error != QJsonParseError::NoError)
        throw FormatError(error.errorString() + QStringLiteral(" (at offset ")
            + QString::number(error.offset) + QLatin1Char(')'));
    // Valid JSON of another kind, such as [1], gives an empty object, which isAccepted() then
    // turns down because both keys are missing.
    return document.isObject() ? document.object() : QJsonObject();
}

QString ContentRequestService::failureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const net::HttpError *>(&error)) {
        // The limit in the text is right only because exchange() passes this same requestTimeout
        // to net::send(); a different limit for one call would have to reach this text too.
        if (http->kind() == net::HttpError::Kind::Timeout)
            return QStringLiteral("TimeoutException after ") + durationText(requestTimeout)
                + QStringLiteral(": ") + http->message();
        return http->kindName() + QStringLiteral(": ") + http->message();
    }
    return errorText(error);
}

// No pairs give "{}". A repeated key would be written twice, so callers must name each key once.
QByteArray ContentRequestService::orderedJson(const QList<QPair<QString, QJsonValue>> &pairs)
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            text += ',';
        // A one-element array gives the JSON text of the key and of the value, whatever its kind.
        const QByteArray key
            = QJsonDocument(QJsonArray {pairs[i].first}).toJson(QJsonDocument::Compact);
        const QByteArray value
            = QJsonDocument(QJsonArray {pairs[i].second}).toJson(QJsonDocument::Compact);
        // Dropping the first and last character removes the array's brackets: ["name"] leaves
        // "name" and [null] leaves null. The pairs name: null and season_number: 2 thus give
        // {"name":null,"season_number":2}. QJsonDocument has already escaped quotes and control
        // characters.
        text += key.mid(1, key.size() - 2) + ':' + value.mid(1, value.size() - 2);
    }
    return text + '}';
}

QList<QJsonObject> ContentRequestService::readList(int statusCode, const QByteArray &body)
{
    // Tested before decoding, so the body of an error status is not parsed.
    if (statusCode != 200)
        return {};
    QJsonObject decoded;
    try {
        decoded = decodeBody(body);
    } catch (const std::exception &) {
        return {};
    }
    if (!isAccepted(statusCode, decoded))
        return {};
    const QJsonValue data = decoded.value(QLatin1String("data"));
    if (!data.isArray())
        return {};
    QList<QJsonObject> rows;
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject())
            return {}; // one element that is not a map fails the whole list
        rows.append(element.toObject());
    }
    return rows;
}

QCoro::Task<QList<QJsonObject>> ContentRequestService::fetchList(QString pathAndQuery) const
{
    try {
        auto pending2 = exchange(Method::Get, pathAndQuery);
        const net::HttpResponse response = co_await pending2;
        co_return readList(response.statusCode, response.body);
    } catch (...) {
        // To the caller an unreachable service looks the same as a list without rows.
        co_return QList<QJsonObject> {};
    }
}

// None covers a failed exchange, a refused answer and a data value that is not an object; callers
// cannot tell these apart.
QCoro::Task<std::optional<QJsonObject>> ContentRequestService::fetchObject(
    QString pathAndQuery) const
{
    try {
        auto pending3 = exchange(Method::Get, pathAndQuery);
        const net::HttpResponse response = co_await pending3;
        if (response.statusCode != 200)
            co_return std::nullopt;
        const QJsonObject body = decodeBody(response.body);
        if (!isAccepted(response.statusCode, body))
            co_return std::nullopt;
        const QJsonValue data = body.value(QLatin1String("data"));
        if (!data.isObject())
            co_return std::nullopt;
        co_return data.toObject();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QList<QJsonObject>> ContentRequestService::searchTitles(QString query) const
{
    // The query is encoded as it comes, without trimming; ContentRequestsModel::search() trims it
    // and drops blank ones beforehand. The encoded form is plain ASCII, so fromLatin1() loses
    // nothing.
    const QByteArray encoded = QUrl::toPercentEncoding(query);
    auto pending4 = fetchList(QStringLiteral("/request/search?q=") + QString::fromLatin1(encoded));
    co_return co_await pending4;
}

QCoro::Task<std::optional<QJsonObject>> ContentRequestService::checkAvailability(
    QString mediaType, QString title, qint64 tmdbId) const
{
    auto pending5 = fetchObject(availabilityPath(mediaType, title, tmdbId));
    co_return co_await pending5;
}

QString ContentRequestService::availabilityPath(
    const QString &mediaType, const QString &title, qint64 tmdbId)
{
    // Each value percent-encoded whole ("+" as %2B: a service decoding the query as a form reads
    // a bare "+" as a space).
    const auto item = [](QLatin1String key, const QString &value) -> QString {
        return key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // For id 603, type "movie" and title "Me + You" the path ends in
    // "tmdb_id=603&media_type=movie&name=Me%20%2B%20You". With an empty title the name key is left
    // out altogether.
    QString path = QStringLiteral("/request/check_availability?")
        + item(QLatin1String("tmdb_id"), QString::number(tmdbId)) + QLatin1Char('&')
        + item(QLatin1String("media_type"), mediaType);
    if (!title.isEmpty())
        path += QLatin1Char('&') + item(QLatin1String("name"), title);
    return path;
}

// Reads refusals as well as successes, since the message and details matter most when success is
// false. The details of error are taken first and data is laid over them, so the order of the two
// blocks decides which value wins.
RequestResult ContentRequestService::readCreateAnswer(int statusCode, const QJsonObject &body)
{
    RequestResult result;
    result.success = isAccepted(statusCode, body);
    const QJsonValue error = body.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject e = error.toObject();
        // Once error is an object, a top-level message is not consulted, even if this one is
        // missing.
        result.message = textOf(e.value(QLatin1String("message")));
        const QJsonValue details = e.value(QLatin1String("details"));
        if (details.isObject()) {
            const QJsonObject d = details.toObject();
            result.alreadyAvailable
                = d.value(QLatin1String("already_available")) == QJsonValue(true);
            result.existingPostId = jsonToIntOrNull(d.value(QLatin1String("existing_post_id")));
            result.mediaType = textOf(d.value(QLatin1String("media_type")));
            result.title = textOf(d.value(QLatin1String("title")));
        }
    } else {
        result.message = textOf(body.value(QLatin1String("message")));
        if (!result.message)
            result.message = textOf(error);
    }
    const QJsonValue data = body.value(QLatin1String("data"));
    if (data.isObject()) {
        const QJsonObject d = data.toObject();
        // Data can only raise this flag: true in the details stays true when data says false or
        // nothing.
        if (d.value(QLatin1String("already_available")) == QJsonValue(true))
            result.alreadyAvailable = true;
        // The presence tests keep an absent or null value in data from wiping out what the details
        // supplied.
        if (present(d.value(QLatin1String("existing_post_id"))))
            result.existingPostId = jsonToIntOrNull(d.value(QLatin1String("existing_post_id")));
        if (present(d.value(QLatin1String("media_type"))))
            result.mediaType = textOf(d.value(QLatin1String("media_type")));
        if (present(d.value(QLatin1String("title"))))
            result.title = textOf(d.value(QLatin1String("title")));
    }
    return result;
}

RequestResult ContentRequestService::readRetryAnswer(int statusCode, const QJsonObject &body)
{
    RequestResult result;
    result.success = isAccepted(statusCode, body);
    result.message = textOf(body.value(QLatin1String("message")));
    // Falls back to error only when message is absent or null; an empty message is present and
    // stays. An error object without its own message leaves the result without text.
    if (!result.message) {
        const QJsonValue error = body.value(QLatin1String("error"));
        result.message = error.isObject() ? textOf(error.toObject().value(QLatin1String("message")))
                                          : textOf(error);
    }
    return result;
}

QCoro::Task<RequestResult> ContentRequestService::createRequest(
    QJsonObject row, std::optional<qint64> seasonNumber, std::optional<qint64> episodeNumber) const
{
    // Gives a missing key as JSON null, so the four base fields are always in the body, whatever
    // the row lacks.
    const auto value = [&row](const char *key) {
        const QJsonValue v = row.value(QLatin1String(key));
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    };
    // Rows may carry their title under either key. A null title falls through to name, but an
    // empty one is kept.
    QJsonValue name = row.value(QLatin1String("title"));
    if (!present(name))
        name = value("name");
    QList<QPair<QString, QJsonValue>> fields;
    fields.append({QStringLiteral("tmdb_id"), value("id")});
    fields.append({QStringLiteral("media_type"), value("media_type")});
    fields.append({QStringLiteral("name"), name});
    fields.append({QStringLiteral("image"), value("poster_path")});
    // Unlike the base fields, season and episode are left out when not given rather than sent as
    // null.
    if (seasonNumber)
        fields.append({QStringLiteral("season_number"), QJsonValue(*seasonNumber)});
    if (episodeNumber)
        fields.append({QStringLiteral("episode_number"), QJsonValue(*episodeNumber)});
    const QByteArray body = orderedJson(fields);
    try {
        auto pending6 = exchange(Method::Post, QStringLiteral("/request/create"), body);
        const net::HttpResponse response = co_await pending6;
        // The body is decoded whatever the status, because a refusal carries its reason there. If
        // it is not JSON, decodeBody() throws and the caller gets the parse error as the failure
        // text.
        co_return readCreateAnswer(response.statusCode, decodeBody(response.body));
    } catch (const std::exception &error) {
        co_return RequestResult::failed(failureText(error));
    } catch (...) {
        co_return RequestResult::failed(QStringLiteral("Unknown error"));
    }
}

QCoro::Task<QList<QJsonObject>> ContentRequestService::fetchRequests() const
{
    auto pending7 = fetchList(QStringLiteral("/request/list"));
    co_return co_await pending7;
}

QCoro::Task<std::optional<QJsonObject>> ContentRequestService::fetchRequestStatus(
    qint64 requestId) const
{
    // The number's text holds nothing that needs percent-encoding.
    auto pending8
        = fetchObject(QStringLiteral("/request/status?request_id=") + QString::number(requestId));
    co_return co_await pending8;
}

QCoro::Task<RequestResult> ContentRequestService::retryRequest(qint64 requestId) const
{
    QList<QPair<QString, QJsonValue>> fields;
    fields.append({QStringLiteral("request_id"), QJsonValue(requestId)});
    const QByteArray body = orderedJson(fields);
    // Ends like createRequest(): a refusal is read from the answer, an exception becomes a failed
    // result with its text.
    try {
        auto pending9 = exchange(Method::Post, QStringLiteral("/request/retry"), body);
        const net::HttpResponse response = co_await pending9;
        co_return readRetryAnswer(response.statusCode, decodeBody(response.body));
    } catch (const std::exception &error) {
        co_return RequestResult::failed(failureText(error));
    } catch (...) {
        co_return RequestResult::failed(QStringLiteral("Unknown error"));
    }
}

} // namespace navro
