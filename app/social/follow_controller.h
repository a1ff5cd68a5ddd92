#pragma once

#include "app/core/auth/auth_session.h"
#include "app/social/follow_change.h"
#include "app/social/follow_result.h"
#include "app/social/social_api.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

namespace navro {

enum class FollowToastKind { success, info, warning, error };
// Where a tap's messages go: kind, text, title (none: the kind's default title).
using FollowToastSink = std::function<void(
    FollowToastKind kind, const QString &message, const std::optional<QString> &title)>;

// One tap on a follow control, as the control hands it to the controller.
struct FollowTap
{
    qint64 userId = 0;
    // The state the control shows; none while it is not known (it is read first).
    std::optional<bool> shown;
    // The session to act for; none = the controller's own.
    QPointer<AuthSession> session;
    // Asked with the current state before anything changes; anything but true cancels.
    std::function<QCoro::Task<bool>(bool currentlyFollowing)> confirm;
    // Told the tap's messages, whatever happens to the control meanwhile.
    FollowToastSink toasts;
};

// How a tap ended.
struct FollowTapOutcome
{
    enum class Kind {
        ignored, // a tap for the same person was still running
        signInNeeded, // nobody signed in: only the warning
        declined, // the confirmation said no: nothing changed
        confirmed, // the service answered
        kept, // the call failed but the service holds the new state
        refused, // 400, 401 or 403: every view is back on the old state
        rolledBack, // another failure: every view is back on the old state
    };
    Kind kind = Kind::ignored;
    // The state the person's controls show afterwards.
    bool following = false;
    // Told to the control's listener (its onChanged) when tellListener is set.
    FollowCounts counts;
    bool tellListener = false;
};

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
    // The recorded states are the signed-in user's: another user (or nobody) signing in forgets
    // them.
    void setSession(AuthSession *session);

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

    // A tap on a follow control, carried out here so that its outcome (the state every view
    // shows, the own following count, the message) does not depend on the control: a page that
    // rebuilds under the tap, or closes, changes nothing. The steps: sign-in check, the state
    // read when the control did not know it, the confirmation, the optimistic flip of every
    // view, the call, then the answer, or the roll-back rules (400: back with the server's
    // message; 401/403: back silently; anything else: the state is read again and kept when the
    // service holds it, else back with "Could not update follow"). One tap per person at a time:
    // a tap while one runs for the same person is ignored. Never fails.
    QCoro::Task<FollowTapOutcome> toggle(FollowTap tap);
    // A tap for the person is running.
    bool isBusy(qint64 userId) const { return m_busy.contains(userId); }

signals:
    // One recorded state (delivered to every listening view, the one that caused it included).
    void followChanged(const navro::FollowChange &change);
    // A tap for the person started, flipped or ended (delivered at once): busy, and the state
    // every control of the person shows from now on (none: leave it as it is).
    void tapChanged(qint64 userId, bool busy, std::optional<bool> shown);

private:
    void record(bool following, qint64 userId, std::optional<FollowCounts> counts,
        std::optional<FollowCounts> viewerCounts);
    void endTap(qint64 userId, std::optional<bool> shown);
    void watchSession();
    void forgetOnUserChange();
    std::optional<quint64> sessionEpoch() const;

    QPointer<AuthSession> m_session;
    QMetaObject::Connection m_sessionWatch;
    // Whose states m_following holds.
    std::optional<qint64> m_recordedFor;
    QHash<qint64, bool> m_following;
    QHash<qint64, FollowCounts> m_counts;
    QSet<qint64> m_busy;
};

} // namespace navro
