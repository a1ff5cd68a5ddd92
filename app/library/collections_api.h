#pragma once

#include "app/library/collection.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>

namespace navro {

class AuthSession;

// The collection calls of the service, each through a bearer client (ApiClient) of its own over
// the session: the user's collections page by page, one collection with its titles, creating and
// deleting a collection and adding a title to one. Failures of the first three raise MessageError
// "Failed to get collections: …", "Failed to get collection: …" or "Failed to create collection:
// …" around the inner failure's text form; the others never raise.
class CollectionsApi
{
public:
    // GET /user/collections?page=<page>&limit=<limit>: the envelope's data object (the page's
    // collections under "collections" or "items", and its paging flags).
    static QCoro::Task<QJsonObject> fetchCollectionsPage(
        QPointer<AuthSession> session, int page = 1, int limit = 100);
    // GET /user/collection?id=<id>: the collection with its titles.
    static QCoro::Task<Collection> fetchCollection(QPointer<AuthSession> session, qint64 id);
    // POST /user/collections {name (as given), description ""}: the created collection's data
    // object (status 200 or 201 with success true).
    static QCoro::Task<QJsonObject> createCollection(QPointer<AuthSession> session, QString name);
    // POST /user/collection {collection_id, content_id}: true when the title is in the collection
    // afterwards (200 or 201 with success true; 409, the title is there already, whatever the
    // body says). An answer whose body cannot be decoded gives false, except for 409.
    static QCoro::Task<bool> addToCollection(
        QPointer<AuthSession> session, qint64 collectionId, qint64 contentId);
    // DELETE /user/collections {collection_id}; on any status but 200, DELETE /user/collection
    // {id, delete_collection: true}. True when the answer of status 200 says success.
    static QCoro::Task<bool> deleteCollection(QPointer<AuthSession> session, qint64 id);
    // Whether the collection's titles (GET /user/collection?id=<id>) hold the content id; false
    // for every failure.
    static QCoro::Task<bool> collectionContainsItem(
        QPointer<AuthSession> session, qint64 collectionId, qint64 contentId);
};

} // namespace navro
