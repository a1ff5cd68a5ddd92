/*
 * Keeps the follow states and figures of people for the signed-in user and carries out taps on
 * follow controls. State changes run through record, which stores the flag, adjusts the user's own
 * following count in the session and then signals the views. A tap goes through toggle: it marks
 * the person busy, records the expected state, calls the service and ends with the answer, the
 * kept state or a roll-back. Coroutines here can outlive the controller or the session, so after a
 * wait they check a guarded pointer, and after the service calls also the session epoch, before
 * they record anything.
 */
#include "app/social/follow_controller.h"

#include "app/core/net/api_exception.h"

#include <QCoreApplication>
#include <exception>

namespace navro {

namespace {

// Becomes null by itself when the controller is destroyed, after which instance() creates a new
// one.
QPointer<FollowController> g_shared;

const QString couldNotUpdate = QStringLiteral("Could not update follow");

// Does nothing without a sink, so callers need not test for one.
void tell(const FollowToastSink &toasts, FollowToastKind kind, const QString &message,
    std::optional<QString> title = std::nullopt)
{
    if (toasts)
        toasts(kind, message, title);
}

} // namespace

// The controller created last becomes the shared one. The current user is noted before the session
// is watched, so the first change signal for the same user does not count as a switch.
FollowController::FollowController(AuthSession *session, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(session)
{
    qRegisterMetaType<navro::FollowChange>();
    g_shared = this;
    m_recordedFor = m_session ? m_session->signedInUserId() : std::nullopt;
    watchSession();
}

// The new session's own signal would come too late to notice a different user, so the comparison
// is made here at once, after m_session has been replaced.
void FollowController::setSession(AuthSession *session)
{
    if (session == m_session)
        return;
    m_session = session;
    watchSession();
    forgetOnUserChange();
}

// None stands for no session. Comparing a value taken before a wait with one taken after it
// therefore also notices a session that has gone.
std::optional<quint64> FollowController::sessionEpoch() const
{
    return m_session ? std::optional(m_session->sessionEpoch()) : std::nullopt;
}

void FollowController::watchSession()
{
    // Without this the former session would go on triggering forgetOnUserChange after a switch.
    disconnect(m_sessionWatch);
    if (m_session)
        m_sessionWatch = connect(
            m_session, &AuthSession::changed, this, &FollowController::forgetOnUserChange);
}

// Runs on each session change but acts only on another user: from user 7 to 7 the states stay,
// from 7 to 9 or to nobody they are cleared. m_counts is kept, as those figures belong to the
// people and not to the viewer.
void FollowController::forgetOnUserChange()
{
    const std::optional<qint64> now = m_session ? m_session->signedInUserId() : std::nullopt;
    if (now == m_recordedFor)
        return;
    m_recordedFor = now;
    m_following.clear();
}

FollowController::~FollowController() = default;

FollowController &FollowController::instance()
{
    // The constructor stores the new object in g_shared, and the application object owns it.
    if (!g_shared)
        new FollowController(nullptr, QCoreApplication::instance());
    return *g_shared;
}

bool FollowController::hasInstance()
{
    return !g_shared.isNull();
}

// None means nothing recorded, which callers must tell apart from a recorded false.
std::optional<bool> FollowController::isFollowing(qint64 userId) const
{
    auto it = m_following.constFind(userId);
    if (it == m_following.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<FollowCounts> FollowController::knownCounts(qint64 userId) const
{
    auto it = m_counts.constFind(userId);
    if (it == m_counts.constEnd())
        return std::nullopt;
    return *it;
}

void FollowController::rememberCounts(qint64 userId, const FollowCounts &counts)
{
    m_counts.insert(userId, counts);
}

// Sends the figures as they were last known, without moving them by one; only an answer or a
// loading view replaces them.
void FollowController::setOptimistic(bool following, qint64 userId)
{
    record(following, userId, knownCounts(userId), std::nullopt);
}

void FollowController::applyResult(bool following, const FollowCounts &counts, qint64 userId,
    std::optional<FollowCounts> viewerCounts)
{
    // Stored before the broadcast, so a listener that asks knownCounts gets the new figures.
    m_counts.insert(userId, counts);
    record(following, userId, counts, viewerCounts);
}

void FollowController::record(bool following, qint64 userId, std::optional<FollowCounts> counts,
    std::optional<FollowCounts> viewerCounts)
{
    if (isDisposed())
        return;
    // Read before the insert below, which would otherwise hide whether the state flips.
    const std::optional<bool> previous = isFollowing(userId);
    m_following.insert(userId, following);

    // The signed-in user's own following count: taken from the answer's viewer figures when it
    // has them; otherwise moved by one only when the recorded state flips, so an optimistic step
    // followed by its confirmation moves it once, and a roll-back moves it back.
    // Not while the signed-in user is still the placeholder of a profile that has not loaded:
    // its figures are made up, and handing it back would count as the profile having loaded.
    if (m_session && m_session->state().user && !m_session->isProfilePending()
        && m_session->state().user->id != userId) {
        const User &user = *m_session->state().user;
        const qint64 current = user.followingCount.value_or(0);
        std::optional<qint64> next;
        if (viewerCounts)
            next = qMax<qint64>(0, viewerCounts->following);
        else if (previous != following)
            next = following ? current + 1 : qMax<qint64>(0, current - 1);
        // An unchanged count is not written back, which spares the session a needless replacement;
        // a count the user never had is filled in even when it is 0.
        if (next && (*next != current || !user.followingCount))
            m_session->replaceUser(user.copyWith(user.followersCount, *next));
    }

    // Sent after the session update, so listeners that look at the signed-in user find the new
    // count.
    emit followChanged(FollowChange {userId, following, counts, viewerCounts});
    notifyListeners();
}

// The answer is recorded only if the controller still exists and the session is the one the call
// began with; the caller gets the result either way. An exception from the call leaves before
// anything is recorded.
QCoro::Task<FollowResult> FollowController::follow(qint64 userId, SocialApi api)
{
    QPointer<FollowController> self(this);
    const std::optional<quint64> epoch = sessionEpoch();
    const FollowResult result = co_await api.follow(userId);
    if (self && self->sessionEpoch() == epoch)
        self->applyResult(result.isFollowing, result.counts, userId,
            result.hasViewerCounts ? std::optional<FollowCounts>(result.viewerCounts)
                                   : std::nullopt);
    co_return result;
}

QCoro::Task<FollowResult> FollowController::unfollow(qint64 userId, SocialApi api)
{
    QPointer<FollowController> self(this);
    const std::optional<quint64> epoch = sessionEpoch();
    const FollowResult result = co_await api.unfollow(userId);
    if (self && self->sessionEpoch() == epoch)
        self->applyResult(result.isFollowing, result.counts, userId,
            result.hasViewerCounts ? std::optional<FollowCounts>(result.viewerCounts)
                                   : std::nullopt);
    co_return result;
}

void FollowController::endTap(qint64 userId, std::optional<bool> shown)
{
    // Cleared before the signal, so a listener that asks isBusy, or starts another tap, finds the
    // person free.
    m_busy.remove(userId);
    emit tapChanged(userId, false, shown);
}

// The tap is taken by value, so its callbacks and sink live in the coroutine as long as it runs.
QCoro::Task<FollowTapOutcome> FollowController::toggle(FollowTap tap)
{
    using Kind = FollowTapOutcome::Kind;
    const qint64 userId = tap.userId;
    const bool shownBefore = tap.shown.value_or(false);
    if (isBusy(userId))
        co_return FollowTapOutcome {Kind::ignored, shownBefore, {}, false};
    QPointer<AuthSession> session = tap.session ? tap.session : m_session;
    if (!session || !session->isAuthenticated()) {
        tell(tap.toasts, FollowToastKind::warning, QStringLiteral("Sign in to follow people"),
            QStringLiteral("Sign in required"));
        co_return FollowTapOutcome {Kind::signInNeeded, shownBefore, {}, false};
    }
    QPointer<FollowController> self(this);
    const SocialApi api(session.data());
    // From here on each return with the controller still alive goes through endTap first. A new
    // exit has to do the same, or later taps for this person stay ignored.
    m_busy.insert(userId);
    emit tapChanged(userId, true, std::nullopt);

    bool current = shownBefore;
    if (!tap.shown) {
        const std::optional<bool> read = co_await api.getFollowState(userId);
        if (!self)
            co_return FollowTapOutcome {Kind::ignored, shownBefore, {}, false};
        // A failed read leaves current at false, so the tap then becomes a follow.
        if (read)
            current = *read;
    }
    if (tap.confirm) {
        const auto confirm = tap.confirm;
        const bool go = co_await confirm(current);
        if (!self)
            co_return FollowTapOutcome {Kind::ignored, shownBefore, {}, false};
        if (!go) {
            endTap(userId, std::nullopt);
            co_return FollowTapOutcome {Kind::declined, shownBefore, {}, false};
        }
    }

    const bool target = !current;
    // Must come before the optimistic record: a switch to another user clears the states and would
    // wipe out the one just made.
    setSession(session.data());
    setOptimistic(target, userId);
    emit tapChanged(userId, true, target);
    // The account the tap acts for: its answer means nothing to a session begun meanwhile.
    const std::optional<quint64> epoch = sessionEpoch();

    // The outcome is noted in these variables because co_await is not allowed inside a catch
    // block, and a failure may need another read from the service.
    std::optional<FollowResult> result;
    std::optional<int> status;
    std::optional<QString> serverMessage;
    bool serviceError = false;
    try {
        if (current)
            result = co_await unfollow(userId, api);
        else
            result = co_await follow(userId, api);
    } catch (const ApiException &e) {
        serviceError = true;
        status = e.statusCode();
        serverMessage = e.serverMessage();
    } catch (const std::exception &) { }
    if (!self)
        co_return FollowTapOutcome {Kind::ignored, target, {}, false};
    // Another session has begun: the controls are released without a new state, and nothing is
    // rolled back into records that may belong to another user.
    if (sessionEpoch() != epoch) {
        endTap(userId, std::nullopt);
        co_return FollowTapOutcome {Kind::ignored, target, {}, false};
    }

    // follow or unfollow has already recorded the answer. The answer's own flag is used from here
    // on, even where it differs from the target.
    if (result) {
        endTap(userId, result->isFollowing);
        if (result->isFollowing)
            tell(tap.toasts, FollowToastKind::success,
                QStringLiteral("You are now following this account"), QStringLiteral("Following"));
        else
            tell(tap.toasts, FollowToastKind::info,
                QStringLiteral("You are no longer following this account"),
                QStringLiteral("Unfollowed"));
        co_return FollowTapOutcome {Kind::confirmed, result->isFollowing, result->counts, true};
    }

    // A refusal (400, 401, 403) is final: every view returns to the old state.
    if (serviceError && (status == 400 || status == 401 || status == 403)) {
        // The second record flips the flag back, which also returns the user's own following count
        // to where it was.
        setOptimistic(current, userId);
        endTap(userId, current);
        if (status == 400)
            tell(tap.toasts, FollowToastKind::error, serverMessage.value_or(couldNotUpdate));
        co_return FollowTapOutcome {Kind::refused, current, {}, false};
    }
    // Anything else may have reached the service: ask what it holds now.
    const std::optional<bool> reread = co_await api.getFollowState(userId);
    if (!self)
        co_return FollowTapOutcome {Kind::ignored, target, {}, false};
    // An unreadable state is none and never equals the target, so it leads to the roll-back. After
    // a timed-out follow, a reread of true keeps "Following" and false restores "Follow".
    if (reread == target) {
        endTap(userId, target);
        co_return FollowTapOutcome {Kind::kept, target, {}, false};
    }
    setOptimistic(current, userId);
    endTap(userId, current);
    tell(tap.toasts, FollowToastKind::error,
        serviceError ? serverMessage.value_or(couldNotUpdate) : couldNotUpdate);
    // The listeners get the restored flag with the last figures known for the person.
    co_return FollowTapOutcome {
        Kind::rolledBack, current, knownCounts(userId).value_or(FollowCounts {}), true};
}

} // namespace navro
