/*
 * Sends the community's requests for reactions, reports and single posts, and turns the answers
 * into JSON data, a post, a bool or an exception. Reaction answers pass through reactionData,
 * which checks status, success flag and data in that order. The toggle in react is the delicate
 * part, since sending it twice would undo it; it sorts failures by whether the request could have
 * arrived before deciding to resend, read the state or give up. The object keeps only a reference
 * to the content service, which must outlive it and its running calls.
 */
#include "app/community/community_api.h"

#include "app/catalog/content_api.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace navro::community {

namespace {

const QString networkErrorPrefix = QStringLiteral("Network error: ");

QString statusText(const net::HttpResponse &response)
{
    // Gives texts such as "HTTP 503: Service Unavailable". HTTP/2 answers carry no reason phrase,
    // and those read "HTTP 503: null".
    return QStringLiteral("HTTP ") + QString::number(response.statusCode) + QStringLiteral(": ")
        + (response.reasonPhrase.isEmpty() ? QStringLiteral("null") : response.reasonPhrase);
}

// The data object of a reaction answer; failures carry the error object's message.
QJsonObject reactionData(const net::HttpResponse &response)
{
    // Other success codes, 201 and 204 among them, are failures here as well.
    if (response.statusCode != 200)
        throw MessageError(statusText(response));
    const QJsonValue decoded = decodeJson(response.body);
    // toObject gives an empty object for an array or a plain value, so such an answer fails the
    // success check below and ends as "API Error: Unknown error".
    const QJsonObject object = decoded.toObject();
    // Only the JSON value true passes; the number 1 or the string "true" counts as a refusal.
    if (object.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue message
            = object.value(QLatin1String("error")).toObject().value(QLatin1String("message"));
        throw MessageError(QStringLiteral("API Error: ")
            + (message.isString() ? message.toString() : QStringLiteral("Unknown error")));
    }
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!data.isObject())
        throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
    return data.toObject();
}

net::HttpRequest jsonRequest(net::HttpRequest request, const QString &token)
{
    request.setHeader("Content-Type", "application/json");
    // Without a token the request goes out with no bearer token at all, not with an empty one.
    if (!token.isEmpty())
        request.setBearerToken(token);
    return request;
}

// How a failed attempt ended: no connection at all, or something that may have reached the
// service.
enum class Reach { none, maybe, answered };

// Rethrows the stored exception to sort it by type. A socket error means that no connection was
// made; other HttpError kinds leave it open whether the service acted. Refusals thrown by
// reactionData count as answered.
Reach reachOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const net::HttpError &e) {
        return e.kind() == net::HttpError::Kind::Socket ? Reach::none : Reach::maybe;
    } catch (...) {
        return Reach::answered;
    }
}

} // namespace

CommunityApi::CommunityApi(ContentApi &content, BaseUrl baseUrl)
    : m_content(content)
    , m_baseUrl(std::move(baseUrl))
{ }

QString CommunityApi::base() const
{
    // Evaluated per request, so a changed base URL applies from the next call on.
    return m_baseUrl ? m_baseUrl() : AppEnv::baseUrl();
}

// The prefix is put before refusals by the service too, as in "Network error: HTTP 404: Not
// Found". The wrapping also hides the original exception type, so reachOf could not sort an error
// that comes from here.
QCoro::Task<QJsonObject> CommunityApi::getReaction(qint64 itemId, QString token)
{
    try {
        const QUrl url(base() + QStringLiteral("/like/") + QString::number(itemId));
        const net::HttpResponse response
            = co_await net::send(jsonRequest(net::HttpRequest::get(url), token), requestDeadline);
        co_return reactionData(response);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// Sends the toggle once and catches nothing, because react needs the original exception type to
// decide what to do next.
QCoro::Task<QJsonObject> CommunityApi::reactOnce(qint64 itemId, QString kind, QString token)
{
    const QUrl url(base() + QStringLiteral("/like/") + QString::number(itemId));
    auto request = jsonRequest(net::HttpRequest::post(url), token);
    request.setJsonBody(QJsonObject {{QStringLiteral("reaction"), kind}});
    const net::HttpResponse response = co_await net::send(request, reactDeadline);
    co_return reactionData(response);
}

QCoro::Task<QJsonObject> CommunityApi::react(qint64 itemId, QString kind, QString token)
{
    QString last;
    int attempt = 0;
    while (true) {
        ++attempt;
        // C++ does not allow co_await inside a catch handler, so the exception is kept here and
        // the follow-up read and the wait happen after the handler has ended.
        std::exception_ptr failure;
        try {
            co_return co_await reactOnce(itemId, kind, token);
        } catch (const std::exception &e) {
            failure = std::current_exception();
            last = errorText(e);
        }
        const Reach reach = reachOf(failure);
        if (reach == Reach::maybe) {
            // The toggle may have been applied: read the state instead of toggling again.
            try {
                co_return co_await getReaction(itemId, token);
            } catch (const std::exception &e) {
                // The failed read replaces the toggle's error in the final message. The loop then
                // ends, since an uncertain toggle must not be sent again.
                last = errorText(e);
            }
        }
        // With no connection in three tries, attempts 1 and 2 are each followed by a wait and
        // attempt 3 breaks at once, giving "after 3 attempts". A refusal on the first try gives
        // "after 1 attempts".
        if (reach != Reach::none || attempt >= reactAttempts)
            break;
        co_await QCoro::sleepFor(m_retryDelay);
    }
    throw MessageError(QStringLiteral("Failed to update reaction after ") + QString::number(attempt)
        + QStringLiteral(" attempts: ") + last);
}

// The body is put together by hand to fix the member order. Each text is wrapped in a one-element
// array so that Qt does the quoting and escaping, and then the brackets are cut off: ["spam"]
// becomes "spam" with its quotes.
QCoro::Task<bool> CommunityApi::reportCommunityPost(
    qint64 postId, QString reason, QString details, QString token)
{
    try {
        const QUrl url(base() + QStringLiteral("/community/posts/") + QString::number(postId)
            + QStringLiteral("/report"));
        auto request = jsonRequest(net::HttpRequest::post(url), token);
        request.setHeader("Accept", "application/json");
        // Members in this order: reason, details.
        request.setBody(QByteArray("{\"reason\":")
            + QJsonDocument(QJsonArray {reason}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
            + QByteArray(",\"details\":")
            + QJsonDocument(QJsonArray {details}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
            + QByteArray("}"));
        const net::HttpResponse response = co_await net::send(request, reportDeadline);
        if (response.statusCode != 200)
            co_return false;
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        if (!document.isObject())
            co_return false;
        const QJsonObject object = document.object();
        const QJsonValue code = object.value(QLatin1String("code"));
        // Either sign is enough: {"code":200} is accepted without a success member, but the string
        // "200" is not a number and does not count.
        co_return object.value(QLatin1String("success")) == QJsonValue(true)
            || (code.isDouble() && code.toDouble() == 200.0);
    } catch (...) {
        // Time-outs and lost connections also end as false, so the caller cannot tell them from a
        // refused report.
        co_return false;
    }
}

QCoro::Task<CommunityPost> CommunityApi::getCommunityPost(qint64 postId)
{
    try {
        const QUrl url(base() + QStringLiteral("/community/posts/") + QString::number(postId));
        auto request = net::HttpRequest::get(url);
        request.setHeader("Accept", "application/json");
        // The stored token only (an empty argument selects it).
        const QString token = co_await m_content.userToken(QString());
        // A viewer without a stored token still sends the request, just without authorization.
        if (!token.isEmpty())
            request.setBearerToken(token);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        const QJsonObject object = ContentApi::envelopeData(response);
        const QJsonValue data = object.value(QLatin1String("data"));
        // Thrown inside the try, so the caller gets this text with the network prefix in front of
        // it.
        if (!data.isObject())
            throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
        co_return CommunityPost::fromJson(data.toObject());
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// There is no try block, so an exception from the exchange reaches the caller with its own type
// and without the network prefix. The body of an answer is not read; the status alone decides.
QCoro::Task<void> CommunityApi::deleteCommunityPost(qint64 postId, QString token)
{
    const QUrl url(base() + QStringLiteral("/community/posts/") + QString::number(postId));
    auto request = jsonRequest(net::HttpRequest::deleteResource(url), token);
    request.setHeader("Accept", "application/json");
    const net::HttpResponse response = co_await net::send(request, requestDeadline);
    if (response.statusCode != 200 && response.statusCode != 204)
        throw MessageError(
            QStringLiteral("Failed to delete post: ") + QString::number(response.statusCode));
}

} // namespace navro::community
