#pragma once

#include "app/core/auth/auth_session.h"
#include "app/social/follow_change.h"
#include "app/social/follow_result.h"
#include "app/social/social_api.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

namespace navro {

// The one follow-state holder of the application: it records who the signed-in user follows,
// keeps the signed-in user's own following count in step, and broadcasts every recorded state
// (followChanged) so that every view of the same person agrees. The composition root's instance
// registers itself as the shared one when it is created.
class FollowController : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    explicit FollowController(AuthSession *session = nullptr, QObject *parent = nullptr);
    ~FollowController() override;

    // The shared instance (created over no session when nobody registered one yet).
    static FollowController &instance();
    static bool hasInstance();

    AuthSession *session() const { return m_session; }
    void setSession(AuthSession *session) { m_session = session; }

    // The last recorded state for the person, if any.
    std::optional<bool> isFollowing(qint64 userId) const;
    // The last figures known for the person (from an answer, or told by a view that loaded them).
    std::optional<FollowCounts> knownCounts(qint64 userId) const;
    // Views that load a person's figures (profiles, lists) tell them here, so that an optimistic
    // change can carry them instead of made-up ones.
    void rememberCounts(qint64 userId, const FollowCounts &counts);

    // Records a state before the service answered (or a roll-back to the old one).
    void setOptimistic(bool following, qint64 userId);
    // Records the service's answer; the own following count comes from viewerCounts when given.
    void applyResult(bool following, const FollowCounts &counts, qint64 userId,
        std::optional<FollowCounts> viewerCounts = std::nullopt);

    // The service calls: follow / unfollow, then applyResult with the answer. Failures pass
    // through unchanged and nothing is recorded.
    QCoro::Task<FollowResult> follow(qint64 userId, SocialApi api);
    QCoro::Task<FollowResult> unfollow(qint64 userId, SocialApi api);

signals:
    // One recorded state (delivered to every listening view, the one that caused it included).
    void followChanged(const navro::FollowChange &change);

private:
    void record(bool following, qint64 userId, std::optional<FollowCounts> counts,
        std::optional<FollowCounts> viewerCounts);

    QPointer<AuthSession> m_session;
    QHash<qint64, bool> m_following;
    QHash<qint64, FollowCounts> m_counts;
};

} // namespace navro
