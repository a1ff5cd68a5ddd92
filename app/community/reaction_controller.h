#pragma once

#include "app/community/reaction_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace navro {
class AuthSession;
}

namespace navro::community {

class CommunityApi;

// The reaction flow of one bar, without widgets: the optimistic step at the tap, the call, the
// answer applied on arrival, and the state remembered at the tap restored on failure.
// A serialised controller (the feed card's action bar) ignores taps while a call runs; the other
// kind (the stand-alone bar) lets every tap run, the last answer or restore winning.
class ReactionController : public QObject
{
    Q_OBJECT
public:
    static const QString failureText; // "Failed to update reaction. Please try again."

    ReactionController(CommunityApi &api, AuthSession *session, qint64 itemId,
        ReactionState initial, bool serialised, QString signInText, QObject *parent = nullptr);

    qint64 itemId() const { return m_itemId; }
    const ReactionState &state() const { return m_state; }
    bool isBusy() const { return m_busy; }
    bool isLoading() const { return m_loading; }

    // A tap on "like" or "down". Signed out: the sign-in warning and nothing else.
    QCoro::Task<void> toggle(QString kind);
    // Reads the service's state once (signed out too); a failure keeps the counts silently.
    QCoro::Task<void> load();
    // A new item for the same bar (the card was given another post).
    void reset(qint64 itemId, ReactionState state);

signals:
    // After every change of the state (optimistic step, answer, restore, load).
    void stateChanged(const navro::community::ReactionState &state);
    void busyChanged(bool busy);
    void signInRequired(const QString &text);
    void failed(const QString &text);

private:
    QString token() const;

    CommunityApi &m_api;
    QPointer<AuthSession> m_session;
    qint64 m_itemId;
    ReactionState m_state;
    bool m_serialised;
    QString m_signInText;
    bool m_busy = false;
    bool m_loading = false;
    // Bumped by reset(): answers for an earlier item are dropped.
    quint64 m_generation = 0;
};

} // namespace navro::community
