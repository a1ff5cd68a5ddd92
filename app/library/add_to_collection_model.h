#pragma once

#include "app/library/collection.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

namespace navro {

class AuthSession;

namespace library {

// What the add-to-collection sheet shows and does, without its widgets: the user's first 100
// collections (a user without any lands in the create form), the selected one, which of them
// already hold the title (asked once per collection when the list is shown, and again after an
// add, so a mark never flickers), and the two ways of adding: to the selected collection, or to a
// collection created for it. Notifies on every change; an outcome arrives through `finished`
// (the title was added) or a message (`infoMessage`, `errorMessage`).
class AddToCollectionModel : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    AddToCollectionModel(
        QPointer<AuthSession> session, qint64 contentId, QObject *parent = nullptr);

    qint64 contentId() const { return m_contentId; }
    bool isBusy() const { return m_busy; }
    bool isLoading() const { return m_loading; }
    bool showsCreateForm() const { return m_showCreateForm; }
    const QList<Collection> &collections() const { return m_collections; }
    std::optional<qint64> selectedId() const { return m_selectedId; }
    // Whether the collection holds the title: true, false, or none while it is asked.
    std::optional<bool> contains(qint64 collectionId) const;

    // Loads the list (page 1, limit 100). Signed out, or on any failure: an empty list, no message.
    QCoro::Task<void> loadCollections();
    // A tap on a row: the selected row is deselected, another one selected.
    void toggle(qint64 collectionId);
    void setShowCreateForm(bool show);
    // POST /user/collections {name, description} (both trimmed), then adds the title to the new
    // collection. 200 and 201 both mean created; 409 gives the info message "A collection with
    // this name already exists"; any other status "Failed to create collection: <status>".
    QCoro::Task<void> createCollectionWithContent(QString name, QString description);
    // Adds the title to the selected collection (a collection that holds it already counts).
    QCoro::Task<void> addToSelectedCollection();

    static QString nameError(const QString &name);

signals:
    void finished(bool added);
    void infoMessage(const QString &message, const QString &title);
    void errorMessage(const QString &message, const QString &title);

private:
    void askMembership();
    QCoro::Task<void> askOne(qint64 collectionId, quint64 generation);
    void setBusy(bool busy);

    QPointer<AuthSession> m_session;
    qint64 m_contentId;
    bool m_busy = false;
    bool m_loading = false;
    bool m_showCreateForm = false;
    QList<Collection> m_collections;
    std::optional<qint64> m_selectedId;
    QHash<qint64, bool> m_membership;
    quint64 m_membershipGeneration = 0;
};

} // namespace library
} // namespace navro
