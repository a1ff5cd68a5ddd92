/*
 * Talks to the comment endpoints: list, add, edit, delete, vote and replies. A call builds its
 * request with the helpers at the top, awaits the answer and interprets status and body, for
 * adding and listing in separate read functions that need no network. Failures reach the caller as
 * one MessageError with a prefix, because the coroutines catch what the readers throw and wrap it;
 * deleteComment() alone answers false instead. What counts as success differs between the calls,
 * so the status and envelope checks are not interchangeable.
 */
#include "app/community/comment_api.h"

#include "app/community/comment_list_reader.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

namespace navro::community {

namespace {

const QString networkError = QStringLiteral("Network error: ");

QUrl serviceUrl(const QString &path, const QList<QPair<QString, QString>> &query = {})
{
    QUrl url(AppEnv::baseUrl() + path);
    if (!query.isEmpty()) {
        QUrlQuery q;
        q.setQueryItems(query);
        url.setQuery(q);
    }
    return url;
}

// An empty token means a guest: the request goes out without a bearer token.
net::HttpRequest withToken(net::HttpRequest request, const QString &token)
{
    if (!token.isEmpty())
        request.setBearerToken(token);
    return request;
}

// An empty reason is written out as the word null, so 404 without one reads "HTTP 404: null".
QString httpText(int status, const QString &reason)
{
    return QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": ")
        + (reason.isEmpty() ? QStringLiteral("null") : reason);
}

bool hasValue(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// Only the JSON value true marks success; 1, "true" or a missing key does not.
bool isSuccessEnvelope(const QJsonValue &decoded)
{
    return decoded.isObject()
        && decoded.toObject().value(QLatin1String("success")) == QJsonValue(true);
}

// "API Error: " with the object's error, else its message, else "Unknown error".
[[noreturn]] void throwApiError(const QJsonObject &object)
{
    // An `error` of null is skipped, so {"error": null, "message": "Closed"} gives "API Error:
    // Closed".
    QString text = QStringLiteral("Unknown error");
    if (hasValue(object.value(QLatin1String("error"))))
        text = jsonTextForm(object.value(QLatin1String("error")));
    else if (hasValue(object.value(QLatin1String("message"))))
        text = jsonTextForm(object.value(QLatin1String("message")));
    throw MessageError(QStringLiteral("API Error: ") + text);
}

// The list of a replies answer; every element must be an object.
QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    if (!value.isArray())
        throw FormatError(QStringLiteral("replies are not a list but ") + jsonKindName(value));
    QList<QJsonObject> objects;
    for (const QJsonValue &element : value.toArray()) {
        // One element of the wrong kind fails the whole list; nothing is skipped silently.
        if (!element.isObject())
            throw FormatError(
                QStringLiteral("a reply is not an object but ") + jsonKindName(element));
        objects.append(element.toObject());
    }
    return objects;
}

QJsonValue firstNonNull(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority. A value of the wrong kind still wins over later
    // keys, since only missing and null are passed over; the caller has to check what it gets.
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (hasValue(value))
            return value;
    }
    return QJsonValue(QJsonValue::Null);
}

QString commentsPath(qint64 postId)
{
    return QStringLiteral("/community/posts/") + QString::number(postId)
        + QStringLiteral("/comments");
}

net::HttpRequest listRequest(qint64 postId, int limit, int page, const QString &token)
{
    return withToken(net::HttpRequest::get(serviceUrl(commentsPath(postId),
                         {{QStringLiteral("page"), QString::number(page)},
                             {QStringLiteral("limit"), QString::number(limit)}})),
        token);
}

QString commentPath(qint64 commentId)
{
    return QStringLiteral("/community/comments/") + QString::number(commentId);
}

} // namespace

QJsonObject CommentApi::readAddAnswer(int status, const QString &reason, const QByteArray &body)
{
    // Checked before the status, so an empty answer gives this message even for a 500.
    if (body.isEmpty())
        throw MessageError(QStringLiteral("Empty response from server"));
    if (status == 200 || status == 201) {
        const QJsonValue decoded = decodeJson(body);
        // An accepted comment whose answer is a list or a bare value is still a success, so that
        // value is passed on under `result`.
        if (!decoded.isObject())
            return QJsonObject {{QStringLiteral("result"), decoded}};
        const QJsonObject object = decoded.toObject();
        if (isSuccessEnvelope(object)) {
            const QJsonValue data = object.value(QLatin1String("data"));
            return data.isObject() ? data.toObject() : QJsonObject();
        }
        throwApiError(object);
    }
    // The HTTP text is the fallback, replaced only by a usable error. {"error": "Too long"} and
    // {"error": {"message": "Too long"}} both give "Too long"; {"error": {}} keeps the HTTP text.
    QString message = httpText(status, reason);
    try {
        const QJsonValue decoded = decodeJson(body);
        const QJsonValue error = decoded.toObject().value(QLatin1String("error"));
        if (decoded.isObject() && hasValue(error)) {
            if (!error.isObject())
                message = jsonTextForm(error);
            else if (hasValue(error.toObject().value(QLatin1String("message"))))
                message = jsonTextForm(error.toObject().value(QLatin1String("message")));
        }
    } catch (const FormatError &) {
        // Not JSON: the HTTP text.
    }
    throw MessageError(message);
}

QCoro::Task<QJsonObject> CommentApi::addComment(
    QString text, std::optional<qint64> parentId, qint64 postId, QString token)
{
    try {
        // Thrown before a request is built, so nothing is sent; being inside the try, the message
        // still gets the common prefix.
        if (text.isEmpty())
            throw MessageError(
                QStringLiteral("Invalid request data: comment content cannot be empty"));
        QJsonObject body {{QStringLiteral("comment"), text}};
        // Only a reply carries the key; without it the body holds the text alone.
        if (parentId)
            body.insert(QStringLiteral("parent_id"), *parentId);
        auto request = withToken(net::HttpRequest::post(serviceUrl(commentsPath(postId))), token);
        request.setJsonBody(body);
        const net::HttpResponse response = co_await net::sendUntilHeaders(request, requestDeadline);
        co_return readAddAnswer(response.statusCode, response.reasonPhrase, response.body);
    } catch (const std::exception &e) {
        throw MessageError(networkError + errorText(e));
    }
}

namespace {

// What a list answer holds: its data object's comments and pagination when the answer is a
// success envelope (a failure's envelope lists nothing).
struct ListEnvelope
{
    bool listed = false;
    QJsonValue comments;
    QJsonValue pagination;
};

// Three outcomes: a status other than 200 throws, an empty body or an answer without success gives
// an envelope with `listed` false, and a success must hold a data object or FormatError is thrown.
// Both list readers depend on this, so that they judge an answer alike.
ListEnvelope readListEnvelope(int status, const QString &reason, const QByteArray &body)
{
    if (status != 200)
        throw MessageError(httpText(status, reason));
    if (body.isEmpty())
        return {};
    const QJsonValue decoded = decodeJson(body);
    if (!isSuccessEnvelope(decoded))
        return {};
    const QJsonValue data = decoded.toObject().value(QLatin1String("data"));
    if (!data.isObject())
        throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
    const QJsonObject dataObject = data.toObject();
    return {true, dataObject.value(QLatin1String("comments")),
        dataObject.value(QLatin1String("pagination"))};
}

} // namespace

QJsonObject CommentApi::readListAnswer(
    int status, const QString &reason, const QByteArray &body, int page, int limit)
{
    const ListEnvelope envelope = readListEnvelope(status, reason, body);
    const QJsonArray comments
        = envelope.comments.isArray() ? envelope.comments.toArray() : QJsonArray();
    // When the server sends no pagination, one is made up from the request and the comments
    // received: page 2, limit 20 and 5 comments give a total of 5 and 1 page.
    const QJsonObject pagination = envelope.pagination.isObject()
        ? envelope.pagination.toObject()
        : QJsonObject {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
            {QStringLiteral("total"), comments.size()}, {QStringLiteral("totalPages"), 1}};
    return QJsonObject {
        {QStringLiteral("comments"), comments}, {QStringLiteral("pagination"), pagination}};
}

QList<Comment> CommentApi::readCommentPage(
    int status, const QString &reason, const QByteArray &body)
{
    // A long thread is read straight from the answer's bytes; the envelope around it is then
    // decoded on its own and decides as for the whole answer.
    if (status == 200) {
        QByteArray rest;
        if (std::optional<QList<Comment>> comments
            = CommentListReader::read(body, {"data", "comments"}, &rest)) {
            // The comments are already read at this point but count only if the envelope reports
            // success; otherwise the page is empty, as it would be on the slower path.
            if (readListEnvelope(status, reason, rest).listed)
                return std::move(*comments);
            return {};
        }
    }
    // Reached when the direct reader returned no list or the status is not 200; in the latter case
    // this call throws.
    const ListEnvelope envelope = readListEnvelope(status, reason, body);
    QList<Comment> comments;
    if (!envelope.comments.isArray())
        return comments;
    const QJsonArray list = envelope.comments.toArray();
    comments.reserve(list.size());
    for (const QJsonValue &value : list) {
        // Fails the page instead of leaving a gap in it.
        if (!value.isObject())
            throw FormatError(QStringLiteral("a comment is not an object"));
        comments.append(Comment::fromJson(value.toObject()));
    }
    return comments;
}

// Gives finished comments without pagination; listComments() sends the same request but returns
// the JSON with pagination. The parameters are taken by value because the coroutine outlives the
// caller's arguments while it waits.
QCoro::Task<QList<Comment>> CommentApi::listCommentPage(
    qint64 postId, int limit, int page, QString token)
{
    try {
        const net::HttpResponse response
            = co_await net::send(listRequest(postId, limit, page, token), requestDeadline);
        co_return readCommentPage(response.statusCode, response.reasonPhrase, response.body);
    } catch (const std::exception &e) {
        throw MessageError(networkError + errorText(e));
    }
}

QCoro::Task<QJsonObject> CommentApi::listComments(qint64 postId, int limit, int page, QString token)
{
    try {
        const net::HttpResponse response
            = co_await net::send(listRequest(postId, limit, page, token), requestDeadline);
        co_return readListAnswer(
            response.statusCode, response.reasonPhrase, response.body, page, limit);
    } catch (const std::exception &e) {
        throw MessageError(networkError + errorText(e));
    }
}

QCoro::Task<QJsonObject> CommentApi::editComment(qint64 commentId, QString text, QString token)
{
    try {
        auto request = withToken(net::HttpRequest::put(serviceUrl(commentPath(commentId))), token);
        request.setJsonBody(QJsonObject {{QStringLiteral("comment"), text}});
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        // Only 200 is accepted here, whereas adding also takes 201.
        if (response.statusCode != 200)
            throw MessageError(httpText(response.statusCode, response.reasonPhrase));
        if (response.body.isEmpty())
            co_return QJsonObject();
        const QJsonValue decoded = decodeJson(response.body);
        // A 200 with an empty body or one that is not an object counts as a successful edit
        // without data, so the caller must cope with an empty object.
        if (!decoded.isObject())
            co_return QJsonObject();
        if (isSuccessEnvelope(decoded)) {
            const QJsonValue data = decoded.toObject().value(QLatin1String("data"));
            co_return data.isObject() ? data.toObject() : QJsonObject();
        }
        // Never returns, so every path of the coroutine ends in a result or an exception.
        throwApiError(decoded.toObject());
    } catch (const std::exception &e) {
        throw MessageError(networkError + errorText(e));
    }
}

// Accepts the replies in several shapes: a bare list, a success envelope whose `data` is the list,
// one whose `data` object holds it, or an object with the list at its top level. An object without
// success and without such a list gives no replies instead of an error.
QList<QJsonObject> CommentApi::readRepliesAnswer(
    int status, const QString &reason, const QByteArray &body)
{
    if (status != 200)
        throw MessageError(httpText(status, reason));
    if (body.isEmpty())
        return {};
    const QJsonValue decoded = decodeJson(body);
    if (decoded.isArray())
        return objectsOf(decoded);
    if (!decoded.isObject())
        return {};
    const QJsonObject object = decoded.toObject();
    if (isSuccessEnvelope(object)) {
        const QJsonValue data = object.value(QLatin1String("data"));
        if (data.isArray())
            return objectsOf(data);
        if (data.isObject()) {
            const QJsonValue list = firstNonNull(data.toObject(), {"comments", "replies", "data"});
            // Inside a success envelope a value that is present but not a list is an error:
            // {"comments": 5} throws here, while at the top level of a plain object the last line
            // below turns it into an empty list.
            return list.isNull() ? QList<QJsonObject>() : objectsOf(list);
        }
        return {};
    }
    const QJsonValue list = firstNonNull(object, {"replies", "comments", "data"});
    return list.isArray() ? objectsOf(list) : QList<QJsonObject>();
}

QCoro::Task<QList<QJsonObject>> CommentApi::listCommentReplies(qint64 commentId)
{
    try {
        // Asks for the first 50 replies only, and without a token; later pages are not fetched.
        const auto request
            = net::HttpRequest::get(serviceUrl(commentPath(commentId) + QStringLiteral("/replies"),
                {{QStringLiteral("page"), QStringLiteral("1")},
                    {QStringLiteral("limit"), QStringLiteral("50")}}));
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        co_return readRepliesAnswer(response.statusCode, response.reasonPhrase, response.body);
    } catch (const std::exception &e) {
        throw MessageError(networkError + errorText(e));
    }
}

QCoro::Task<bool> CommentApi::deleteComment(qint64 commentId, QString token)
{
    try {
        auto request = withToken(
            net::HttpRequest::deleteResource(serviceUrl(commentPath(commentId))), token);
        request.setHeader("Content-Type", "application/json");
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        if (response.statusCode != 200)
            co_return false;
        // With status 200, an empty body or one that is not an object counts as deleted. An object
        // has to say so itself: {} gives false, {"success": true} gives true.
        if (response.body.isEmpty())
            co_return true;
        const QJsonValue decoded = decodeJson(response.body);
        if (!decoded.isObject())
            co_return true;
        co_return decoded.toObject().value(QLatin1String("success")) == QJsonValue(true);
    } catch (const std::exception &) {
        // Network and decoding errors look the same to the caller as a refusal by the server.
        co_return false;
    }
}

QCoro::Task<QJsonObject> CommentApi::voteComment(qint64 commentId, QString reaction, QString token)
{
    try {
        auto request = withToken(net::HttpRequest::post(serviceUrl(
                                     commentPath(commentId) + QStringLiteral("/reaction"))),
            token);
        request.setJsonBody(QJsonObject {{QStringLiteral("reaction"), reaction}});
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        const int status = response.statusCode;
        if (status == 200 && !response.body.isEmpty()) {
            const QJsonValue decoded = decodeJson(response.body);
            if (!decoded.isObject())
                co_return QJsonObject();
            const QJsonValue data = decoded.toObject().value(QLatin1String("data"));
            // Prefers the `data` object and otherwise hands back the whole answer, so the vote's
            // fields may come from either level.
            co_return data.isObject() ? data.toObject() : decoded.toObject();
        }
        if (status == 401)
            throw MessageError(QStringLiteral("Authentication required"));
        // Reached by a 200 with an empty body and by other codes below 400, such as 204; they give
        // an empty object.
        if (status < 400)
            co_return QJsonObject();
        // Only a message inside an `error` object replaces this text. {"error": {"message":
        // "Closed"}} gives "Closed", while {"error": "Closed"} or a body that is not JSON keeps
        // "Server error".
        QString message = QStringLiteral("Server error");
        try {
            const QJsonValue error
                = decodeJson(response.body).toObject().value(QLatin1String("error"));
            const QJsonValue text = error.toObject().value(QLatin1String("message"));
            if (error.isObject() && hasValue(text))
                message = jsonTextForm(text);
        } catch (const FormatError &) { }
        throw MessageError(message);
    } catch (const std::exception &e) {
        // Also wraps the messages thrown above, so a 401 arrives with this prefix in front of its
        // own text.
        throw MessageError(QStringLiteral("Failed to react: ") + errorText(e));
    }
}

} // namespace navro::community
