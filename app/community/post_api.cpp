/*
 * Sends the requests for single community posts and turns the answers into records or plain JSON
 * objects. Each call builds a request, awaits the transport, checks the status code and, except
 * for a deletion, unwraps the JSON envelope to reach the data object. Create and update share
 * sendPost, which chooses between a JSON body and a multipart form. Fetching reads its token from
 * the storage given to the object, while the static calls take the token as an argument and need
 * no instance. Exceptions raised within a call are caught at its end and rethrown as a
 * MessageError with that call's prefix.
 */
#include "app/community/post_api.h"

#include "app/core/auth/token_store.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace navro::community {

namespace {

// With status 502 and no reason phrase the text is "HTTP 502: null".
QString httpText(const net::HttpResponse &response)
{
    return QStringLiteral("HTTP ") + QString::number(response.statusCode) + QStringLiteral(": ")
        + (response.reasonPhrase.isEmpty() ? QStringLiteral("null") : response.reasonPhrase);
}

QUrl postUrl(const QString &path)
{
    return QUrl(AppEnv::baseUrl() + path);
}

// The envelope's data object; "API Error: <error>" when `success` is not true.
QJsonObject envelopeData(const QByteArray &body)
{
    const QJsonObject object = decodeJson(body).toObject();
    // Compares with the JSON boolean itself, so a missing key, the number 1 or the string "true"
    // counts as a failure too.
    if (object.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue error = object.value(QLatin1String("error"));
        // The error may be any JSON value and goes through jsonTextForm; a missing or null one
        // becomes "Unknown error".
        throw MessageError(QStringLiteral("API Error: ")
            + (error.isUndefined() || error.isNull() ? QStringLiteral("Unknown error")
                                                     : jsonTextForm(error)));
    }
    // A missing key reads as an undefined value, which is no object either and ends in the
    // FormatError.
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!data.isObject())
        throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
    return data.toObject();
}

// A file name as a header parameter: no quote, line break or backslash can end it early.
QByteArray headerFileName(const QString &name)
{
    // Encodes to UTF-8 first and then replaces single bytes; the four bytes replaced are ASCII and
    // cannot occur inside a multi-byte character. The name a"b.png becomes a%22b.png.
    QByteArray text = name.toUtf8();
    text.replace('"', "%22");
    text.replace('\r', "%0D");
    text.replace('\n', "%0A");
    text.replace('\\', "%5C");
    return text;
}

} // namespace

PostApi::PostApi(platform::SecureStorage *storage)
    : m_storage(storage)
{ }

QCoro::Task<CommunityPost> PostApi::getCommunityPost(qint64 postId) const
{
    try {
        QString token;
        // Has its own handler so that a storage failure leaves the token empty instead of reaching
        // the outer handler, which would fail the whole fetch. An expired token is left out in the
        // same way.
        try {
            const TokenStore store(m_storage);
            const std::optional<OAuthToken> stored = co_await store.readToken();
            if (stored && !stored->isExpired())
                token = stored->accessToken;
        } catch (const std::exception &) {
            // No readable token: the post is fetched without one.
        }
        auto request = net::HttpRequest::get(
            postUrl(QStringLiteral("/community/posts/") + QString::number(postId)));
        request.setHeader("Accept", "application/json");
        if (!token.isEmpty())
            request.setBearerToken(token);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        if (response.statusCode != 200)
            throw MessageError(httpText(response));
        co_return CommunityPost::fromJson(envelopeData(response.body));
    } catch (const std::exception &e) {
        // Also catches the errors thrown just above, so a bad status, a refused envelope and a
        // transport failure all leave with the same prefix.
        throw MessageError(QStringLiteral("Network error: ") + errorText(e));
    }
}

// The token is taken by value because a coroutine's frame keeps its own copy; a reference could
// dangle once the call has suspended.
QCoro::Task<bool> PostApi::deleteCommunityPost(qint64 postId, QString token)
{
    try {
        auto request = net::HttpRequest::deleteResource(
            postUrl(QStringLiteral("/community/posts/") + QString::number(postId)));
        request.setHeader("Content-Type", "application/json");
        request.setHeader("Accept", "application/json");
        if (!token.isEmpty())
            request.setBearerToken(token);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        // The body is not read, so a 204 without content is as good as a 200.
        if (response.statusCode != 200 && response.statusCode != 204)
            throw MessageError(
                QStringLiteral("Failed to delete post: ") + QString::number(response.statusCode));
        co_return true;
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Failed to delete post: ") + errorText(e));
    }
}

QByteArray PostApi::multipartBody(const QString &title, const QString &description,
    const QByteArray &image, const QString &fileName, const QByteArray &boundary)
{
    // Each part opens with two dashes and the boundary, and an empty line parts its headers from
    // its content. The line break after the content belongs to the next delimiter, not to the
    // value.
    QByteArray body;
    // The name goes in unescaped, so pass fixed names without quotes or line breaks. The value is
    // written as raw UTF-8.
    const auto field = [&](const char *name, const QString &value) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name
            + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    };
    field("title", title);
    field("description", description);
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\""
        + headerFileName(fileName) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + image
        + "\r\n";
    // The two dashes after the boundary mark the end of the form; without them a server would wait
    // for another part.
    body += "--" + boundary + "--\r\n";
    return body;
}

QCoro::Task<QJsonObject> PostApi::createCommunityPost(QString title, QString description,
    std::optional<QByteArray> imageBytes, QString token, QString imageFile)
{
    // Not a coroutine itself: it hands on sendPost's task, and the moved arguments live in that
    // coroutine's frame.
    return sendPost(QStringLiteral("/community/posts"), false, std::move(title),
        std::move(description), std::move(imageBytes), std::move(token), std::move(imageFile));
}

QCoro::Task<QJsonObject> PostApi::updateCommunityPost(qint64 postId, QString title,
    QString description, std::optional<QByteArray> imageBytes, QString token, QString imageFile)
{
    return sendPost(QStringLiteral("/community/posts/") + QString::number(postId), true,
        std::move(title), std::move(description), std::move(imageBytes), std::move(token),
        std::move(imageFile));
}

QCoro::Task<QJsonObject> PostApi::sendPost(QString path, bool update, QString title,
    QString description, std::optional<QByteArray> imageBytes, QString token, QString imageFile)
{
    try {
        auto request = net::HttpRequest::post(postUrl(path));
        if (!token.isEmpty())
            request.setBearerToken(token);
        // A file path wins over bytes when both are given. Bytes that are present but empty still
        // make a multipart form, because the test is for presence and not for length.
        const bool multipart = !imageFile.isEmpty() || imageBytes.has_value();
        net::HttpResponse response;
        if (!multipart) {
            request.setJsonBody(QJsonObject {
                {QStringLiteral("title"), title}, {QStringLiteral("description"), description}});
            response = co_await net::send(request, requestDeadline);
        } else {
            QByteArray bytes;
            QString fileName;
            if (!imageFile.isEmpty()) {
                QFile file(imageFile);
                if (!file.open(QIODevice::ReadOnly))
                    throw MessageError(
                        QStringLiteral("Could not read the image: ") + file.errorString());
                bytes = file.readAll();
                // Takes the later of the two separators, so mixed paths work: in "C:\pics/cat.png"
                // they stand at 2 and 7, and the name starts at 8. Without a separator both
                // searches give -1 and the whole text is the name.
                const qsizetype slash = qMax(imageFile.lastIndexOf(QLatin1Char('\\')),
                    imageFile.lastIndexOf(QLatin1Char('/')));
                fileName = imageFile.mid(slash + 1);
            } else {
                bytes = *imageBytes;
                fileName = QStringLiteral("image.jpg");
            }
            // The boundary must not occur in the image's bytes. Nothing checks for that; 64 random
            // bits make a match very improbable. The header and the body must carry the same
            // value.
            const QByteArray boundary
                = "navro-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
            request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
            request.setBody(multipartBody(title, description, bytes, fileName, boundary));
            response = co_await net::sendUntilHeaders(request, uploadDeadline);
        }
        const int status = response.statusCode;
        // Creating may answer 200 or 201; an update makes nothing new and accepts 200 alone.
        const bool accepted = update ? status == 200 : (status == 200 || status == 201);
        if (!accepted) {
            if (update && multipart)
                throw MessageError(QStringLiteral("HTTP ") + QString::number(status));
            throw MessageError(httpText(response));
        }
        // An accepted status is not enough: the envelope must also report success and hold a data
        // object.
        co_return envelopeData(response.body);
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Network error: ") + errorText(e));
    }
}

} // namespace navro::community
