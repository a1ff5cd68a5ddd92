/*
 * Talks to the service about the user's collections through static coroutines that share no state,
 * so they can be called in any order. The two list reads leave the request and the envelope check
 * to LibraryListsApi, while the others build an ApiClient inside their own coroutine, where it
 * stays alive across the waits. Reading and creating report a failure by throwing, with a prefix
 * that says what failed. Adding, deleting and looking up a title turn failures into false, so
 * their callers cannot tell a broken connection from a refusal.
 */
#include "app/library/collections_api.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"
#include "app/library/library_lists_api.h"

#include <QJsonArray>

namespace navro {

namespace {

// Accepts nothing but the JSON boolean true: a missing field, 1 or the text "true" counts as
// failure. It has no catch of its own, so an error thrown while decoding goes to the caller's
// handler.
bool succeeded(const QByteArray &body)
{
    return decodeJson(body).toObject().value(QLatin1String("success")) == QJsonValue(true);
}

} // namespace

QCoro::Task<QJsonObject> CollectionsApi::fetchCollectionsPage(
    QPointer<AuthSession> session, int page, int limit)
{
    auto pending = LibraryListsApi::fetchEnvelopeData(session,
        QStringLiteral("/user/collections?page=%1&limit=%2").arg(page).arg(limit),
        QStringLiteral("Failed to get collections: "));
    co_return co_await pending;
}

QCoro::Task<Collection> CollectionsApi::fetchCollection(QPointer<AuthSession> session, qint64 id)
{
    const QString prefix = QStringLiteral("Failed to get collection: ");
    auto pending2 = LibraryListsApi::fetchEnvelopeData(
        session, QStringLiteral("/user/collection?id=") + QString::number(id), prefix);
    const QJsonObject data = co_await pending2;
    // The try covers the parsing alone. The request above already received the prefix, so wrapping
    // it here as well would put the prefix into its message twice.
    try {
        co_return Collection::fromJson(data);
    } catch (const std::exception &error) {
        throw MessageError(prefix + errorText(error));
    }
}

QCoro::Task<QJsonObject> CollectionsApi::createCollection(
    QPointer<AuthSession> session, QString name)
{
    const QString prefix = QStringLiteral("Failed to create collection: ");
    try {
        ApiClient client(session.data());
        QJsonObject fields;
        fields.insert(QStringLiteral("name"), name);
        fields.insert(QStringLiteral("description"), QString());
        auto pending3 = client.post(QStringLiteral("/user/collections"), fields);
        const net::HttpResponse response = co_await pending3;
        // An empty reason phrase is written as "null", so a bare status 500 gives the inner text
        // "HTTP 500: null", to which the handler below adds the prefix.
        if (response.statusCode != 200 && response.statusCode != 201)
            throw MessageError(QStringLiteral("HTTP ") + QString::number(response.statusCode)
                + QStringLiteral(": ")
                + (response.reasonPhrase.isEmpty() ? QStringLiteral("null")
                                                   : response.reasonPhrase));
        const QJsonObject body = decodeJson(response.body).toObject();
        if (body.value(QLatin1String("success")) != QJsonValue(true))
            throw MessageError(prefix + jsonTextForm(body.value(QLatin1String("error"))));
        const QJsonValue data = body.value(QLatin1String("data"));
        // A missing "data" fails here too, since an undefined value is not an object; the caller
        // gets either a real object or an exception.
        if (!data.isObject())
            throw FormatError(
                QStringLiteral("the answer's data is not an object but ") + jsonKindName(data));
        co_return data.toObject();
    } catch (const std::exception &error) {
        throw MessageError(prefix + errorText(error));
    }
}

QCoro::Task<bool> CollectionsApi::addToCollection(
    QPointer<AuthSession> session, qint64 collectionId, qint64 contentId)
{
    try {
        ApiClient client(session.data());
        QJsonObject fields;
        fields.insert(QStringLiteral("collection_id"), collectionId);
        fields.insert(QStringLiteral("content_id"), contentId);
        auto pending4 = client.post(QStringLiteral("/user/collection"), fields);
        const net::HttpResponse response = co_await pending4;
        if (response.statusCode == 409)
            co_return true; // the title is in the collection already
        // Any other status is a plain failure and its body is not looked at.
        if (response.statusCode != 200 && response.statusCode != 201)
            co_return false;
        // An answer that cannot be read (an error page from a proxy, for example) does not say
        // that the title was added.
        co_return succeeded(response.body);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> CollectionsApi::deleteCollection(QPointer<AuthSession> session, qint64 id)
{
    try {
        ApiClient client(session.data());
        QJsonObject plural;
        plural.insert(QStringLiteral("collection_id"), id);
        auto pending5 = client.deleteResource(QStringLiteral("/user/collections"), plural);
        const net::HttpResponse first = co_await pending5;
        // A 200 settles the matter even if its body does not report success; the second form is
        // tried just for other statuses. After a 404, for example, the second answer decides. An
        // exception from the first request goes straight to the handler, so the second is not sent
        // then.
        if (first.statusCode == 200)
            co_return succeeded(first.body);
        QJsonObject singular;
        singular.insert(QStringLiteral("id"), id);
        singular.insert(QStringLiteral("delete_collection"), true);
        auto pending6 = client.deleteResource(QStringLiteral("/user/collection"), singular);
        const net::HttpResponse second = co_await pending6;
        co_return second.statusCode == 200 && succeeded(second.body);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> CollectionsApi::collectionContainsItem(
    QPointer<AuthSession> session, qint64 collectionId, qint64 contentId)
{
    try {
        ApiClient client(session.data());
        auto pending7
            = client.get(QStringLiteral("/user/collection?id=") + QString::number(collectionId));
        const net::HttpResponse response = co_await pending7;
        if (response.statusCode != 200)
            co_return false;
        const QJsonObject body = decodeJson(response.body).toObject();
        if (body.value(QLatin1String("success")) != QJsonValue(true))
            co_return false;
        // Reads the raw JSON instead of building a Collection, so an entry that is not an object
        // is skipped rather than failing the lookup.
        const QJsonValue items
            = body.value(QLatin1String("data")).toObject().value(QLatin1String("items"));
        if (!items.isArray())
            co_return false;
        for (const QJsonValue &item : items.toArray()) {
            const QJsonValue id = item.toObject().value(QLatin1String("id"));
            if (id.isDouble() && id.toDouble() == double(contentId))
                co_return true;
        }
        co_return false;
    } catch (...) {
        co_return false;
    }
}

} // namespace navro
