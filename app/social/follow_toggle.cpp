/*
 * Mirrors what FollowController reports about one person and hands taps to it. toggle() does not
 * change the shown state itself: that arrives through onTapChanged() and onFollowChanged(), which
 * both end in setState(), the one place that emits stateChanged().
 */
#include "app/social/follow_toggle.h"

#include "app/core/auth/auth_session.h"

namespace navro {

FollowToggle::FollowToggle(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_following(m_options.initialFollowing)
{
    FollowController &controller = FollowController::instance();
    if (controller.isBusy(m_options.userId)) {
        // A control made while a tap runs (its page rebuilt) shows what that tap shows.
        m_busy = true;
        // With nothing recorded, initialFollowing stays.
        if (const std::optional<bool> recorded = controller.isFollowing(m_options.userId))
            m_following = recorded;
    }
    connect(&controller, &FollowController::followChanged, this, &FollowToggle::onFollowChanged,
        Qt::QueuedConnection);
    // The default connection runs this at once on the emitter's thread, while the queued
    // followChanged waits for the event loop.
    connect(&controller, &FollowController::tapChanged, this, &FollowToggle::onTapChanged);
}

void FollowToggle::onFollowChanged(const navro::FollowChange &change)
{
    if (change.userId != m_options.userId || m_following == change.following)
        return;
    setState(change.following, m_busy);
}

void FollowToggle::onTapChanged(qint64 userId, bool busy, std::optional<bool> shown)
{
    if (userId != m_options.userId)
        return;
    // An empty shown value keeps the current state, so only the busy flag can change.
    setState(shown ? shown : m_following, busy);
}

void FollowToggle::setState(std::optional<bool> following, bool busy)
{
    if (m_following == following && m_busy == busy)
        return;
    m_following = following;
    m_busy = busy;
    emit stateChanged();
}

AuthSession *FollowToggle::currentSession() const
{
    // The QPointer turns null when its session is destroyed, and the controller's session is then
    // used.
    if (m_options.session)
        return m_options.session;
    return FollowController::instance().session();
}

QCoro::Task<void> FollowToggle::toggle()
{
    if (m_busy)
        co_return;
    FollowTap tap;
    tap.userId = m_options.userId;
    tap.shown = m_following;
    tap.session = currentSession();
    tap.confirm = m_options.confirm;
    tap.toasts = m_toasts;
    QPointer<FollowToggle> self(this);
    const FollowTapOutcome outcome = co_await FollowController::instance().toggle(std::move(tap));
    // The self check comes first, because m_options is gone if this object was destroyed during
    // the tap.
    if (!self || !outcome.tellListener || !m_options.onChanged)
        co_return;
    m_options.onChanged(outcome.following, outcome.counts);
}

} // namespace navro
