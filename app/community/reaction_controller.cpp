/*
 * Moves the reaction state ahead of the service's answer and settles it when the coroutine
 * resumes. toggle() and load() both copy the generation before they wait, and afterwards touch
 * members only if the controller still exists and the copy still matches. reset() raises the
 * generation, which cuts off calls still under way for the previous item.
 */
#include "app/community/reaction_controller.h"

#include "app/community/community_api.h"
#include "app/core/auth/auth_session.h"

namespace navro::community {

const QString ReactionController::failureText
    = QStringLiteral("Failed to update reaction. Please try again.");

ReactionController::ReactionController(CommunityApi &api, AuthSession *session, qint64 itemId,
    ReactionState initial, bool serialised, QString signInText, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_itemId(itemId)
    , m_state(std::move(initial))
    , m_serialised(serialised)
    , m_signInText(std::move(signInText))
{ }

QString ReactionController::token() const
{
    // An absent or destroyed session gives an empty token, which is what lets load() run signed
    // out.
    if (!m_session)
        return {};
    const auto &t = m_session->state().token;
    return t ? t->accessToken : QString();
}

void ReactionController::reset(qint64 itemId, ReactionState state)
{
    ++m_generation;
    m_itemId = itemId;
    m_state = std::move(state);
    if (m_busy) {
        m_busy = false;
        emit busyChanged(false);
    }
    m_loading = false;
    emit stateChanged(m_state);
}

QCoro::Task<void> ReactionController::toggle(QString kind)
{
    if (m_serialised && m_busy)
        co_return;
    if (!m_session || !m_session->isAuthenticated()) {
        emit signInRequired(m_signInText);
        co_return;
    }
    const ReactionState remembered = m_state;
    const quint64 generation = m_generation;
    m_state = m_state.toggled(kind);
    m_busy = true;
    emit busyChanged(true);
    emit stateChanged(m_state);
    // The pointer lives in the coroutine, so it can be asked after the wait whether the members
    // may still be read.
    QPointer<ReactionController> self(this);
    bool ok = false;
    try {
        const QJsonObject answer = co_await m_api.react(m_itemId, kind, token());
        if (!self || generation != m_generation)
            co_return;
        // A FormatError from applied() leaves ok false, so a malformed answer is rolled back like
        // a failed call.
        m_state = m_state.applied(answer);
        ok = true;
    } catch (...) { }
    if (!self || generation != m_generation)
        co_return;
    if (!ok)
        m_state = remembered;
    m_busy = false;
    emit busyChanged(false);
    emit stateChanged(m_state);
    if (!ok)
        emit failed(failureText);
}

QCoro::Task<void> ReactionController::load()
{
    if (m_loading)
        co_return;
    m_loading = true;
    const quint64 generation = m_generation;
    QPointer<ReactionController> self(this);
    try {
        const QJsonObject answer = co_await m_api.getReaction(m_itemId, token());
        if (self && generation == m_generation) {
            m_state = m_state.applied(answer);
            emit stateChanged(m_state);
        }
    } catch (...) { }
    // After a reset() the flag may already belong to a newer load, so an outdated one leaves it
    // alone.
    if (self && generation == m_generation)
        m_loading = false;
}

} // namespace navro::community
