/*
 * Holds the state of the add-to-collection choice and runs its requests as coroutines.
 * loadCollections fills the list and starts one membership question per collection; the two adding
 * methods share the busy flag, so that one add runs at a time. Since the model can be destroyed or
 * disposed of while a request is out, the coroutines keep a QPointer to it and check that before
 * touching members again.
 */
#include "app/library/add_to_collection_model.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"
#include "app/library/collections_api.h"

#include <QJsonArray>

namespace navro::library {

AddToCollectionModel::AddToCollectionModel(
    QPointer<AuthSession> session, qint64 contentId, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(std::move(session))
    , m_contentId(contentId)
{ }

// A missing key means that no answer has come yet, which is not the same as false.
std::optional<bool> AddToCollectionModel::contains(qint64 collectionId) const
{
    const auto it = m_membership.constFind(collectionId);
    if (it == m_membership.constEnd())
        return std::nullopt;
    return *it;
}

QString AddToCollectionModel::nameError(const QString &name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("Please enter a collection name") : QString();
}

void AddToCollectionModel::setBusy(bool busy)
{
    m_busy = busy;
    notifyListeners();
}

QCoro::Task<void> AddToCollectionModel::loadCollections()
{
    m_loading = true;
    notifyListeners();
    QPointer<AddToCollectionModel> self(this);
    if (!m_session || !m_session->isAuthenticated()) {
        m_loading = false;
        notifyListeners();
        co_return;
    }
    // Collected apart from the model, so a failure halfway through the page leaves m_collections
    // as it was.
    QList<Collection> loaded;
    bool ok = false;
    try {
        auto pending = CollectionsApi::fetchCollectionsPage(m_session, 1, 100);
        const QJsonObject data = co_await pending;
        for (const QJsonValue &value : data.value(QLatin1String("collections")).toArray()) {
            if (!value.isObject())
                throw FormatError(QStringLiteral("a collection is not an object"));
            loaded.append(Collection::fromJson(value.toObject()));
        }
        ok = true;
    } catch (...) {
        ok = false;
    }
    // self is tested first, because isDisposed() reads the object that may be gone.
    if (!self || isDisposed())
        co_return;
    m_loading = false;
    if (ok) {
        // A selection made before a reload is kept; without one the first collection is
        // preselected.
        m_collections = loaded;
        if (m_collections.isEmpty())
            m_showCreateForm = true;
        else if (!m_selectedId)
            m_selectedId = m_collections.first().id;
        askMembership();
    }
    notifyListeners();
}

void AddToCollectionModel::askMembership()
{
    // Answers of an earlier round may still be on their way. They carry their round's number, so
    // after a step from 1 to 2 those with 1 are dropped in askOne.
    const quint64 generation = ++m_membershipGeneration;
    m_membership.clear();
    for (const Collection &c : std::as_const(m_collections))
        detached(askOne(c.id, generation));
}

QCoro::Task<void> AddToCollectionModel::askOne(qint64 collectionId, quint64 generation)
{
    QPointer<AddToCollectionModel> self(this);
    auto pending2 = CollectionsApi::collectionContainsItem(m_session, collectionId, m_contentId);
    const bool holds = co_await pending2;
    if (!self || isDisposed() || generation != m_membershipGeneration)
        co_return;
    m_membership.insert(collectionId, holds);
    notifyListeners();
}

void AddToCollectionModel::toggle(qint64 collectionId)
{
    // At most one collection is selected: choosing another replaces it.
    if (m_selectedId == collectionId)
        m_selectedId.reset();
    else
        m_selectedId = collectionId;
    notifyListeners();
}

void AddToCollectionModel::setShowCreateForm(bool show)
{
    m_showCreateForm = show;
    notifyListeners();
}

// Takes the strings by value, so that they live in the coroutine across its waits. The outcome is
// gathered in locals and reported at the end, once the model is known to be there still.
QCoro::Task<void> AddToCollectionModel::createCollectionWithContent(
    QString name, QString description)
{
    if (m_busy)
        co_return;
    setBusy(true);
    QPointer<AddToCollectionModel> self(this);
    // The sheet may close while the service answers; the title still goes into the collection
    // the service made, so what that needs is kept here rather than read from the model.
    const QPointer<AuthSession> session = m_session;
    const qint64 contentId = m_contentId;
    std::optional<QString> failure;
    bool added = false;
    bool exists = false;
    try {
        ApiClient client(session.data());
        QJsonObject fields;
        fields.insert(QStringLiteral("name"), name.trimmed());
        fields.insert(QStringLiteral("description"), description.trimmed());
        auto pending3 = client.post(QStringLiteral("/user/collections"), fields);
        const net::HttpResponse response = co_await pending3;
        // A name already taken is not treated as an error, so it leaves failure empty and ends in
        // the info message.
        if (response.statusCode == 409) {
            exists = true;
        } else if (response.statusCode == 200 || response.statusCode == 201) {
            // Created: the new collection's id, then the title goes into it.
            const QJsonValue id = decodeJson(response.body)
                                      .toObject()
                                      .value(QLatin1String("data"))
                                      .toObject()
                                      .value(QLatin1String("id"));
            // toInteger() would turn a missing id into 0, and the title would be sent to that
            // collection.
            if (!isJsonInteger(id))
                throw FormatError(QStringLiteral("the created collection has no id"));
            auto pending4 = CollectionsApi::addToCollection(session, id.toInteger(), contentId);
            if (!co_await pending4)
                throw MessageError(QStringLiteral("Failed to add content to the new collection"));
            added = true;
        } else {
            throw MessageError(QStringLiteral("Failed to create collection: ")
                + QString::number(response.statusCode));
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self || isDisposed())
        co_return;
    if (added) {
        // The model stays busy after a success, so no second add can start while the sheet closes.
        emit finished(true);
        co_return;
    }
    if (exists)
        emit infoMessage(QStringLiteral("A collection with this name already exists"),
            QStringLiteral("Collection Exists"));
    else if (failure)
        emit errorMessage(*failure, QStringLiteral("Error"));
    setBusy(false);
}

QCoro::Task<void> AddToCollectionModel::addToSelectedCollection()
{
    if (m_busy || !m_selectedId)
        co_return;
    setBusy(true);
    QPointer<AddToCollectionModel> self(this);
    // The selected id is read before the wait, so a tap on another row meanwhile does not change
    // the target.
    auto pending5 = CollectionsApi::addToCollection(m_session, *m_selectedId, m_contentId);
    const bool added = co_await pending5;
    if (!self || isDisposed())
        co_return;
    if (added) {
        emit finished(true);
        co_return;
    }
    emit errorMessage(
        MessageError(QStringLiteral("Failed to add content to collection")).toString(),
        QStringLiteral("Error"));
    setBusy(false);
    // A success has returned above, so this asks again after a failed add, in a new round.
    askMembership();
}

} // namespace navro::library
