#include "app/social/follow_controller.h"

#include <QCoreApplication>

namespace navro {

namespace {
QPointer<FollowController> g_shared;
}

FollowController::FollowController(AuthSession *session, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(session)
{
    qRegisterMetaType<navro::FollowChange>();
    g_shared = this;
}

FollowController::~FollowController() = default;

FollowController &FollowController::instance()
{
    if (!g_shared)
        new FollowController(nullptr, QCoreApplication::instance());
    return *g_shared;
}

bool FollowController::hasInstance()
{
    return !g_shared.isNull();
}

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

void FollowController::setOptimistic(bool following, qint64 userId)
{
    record(following, userId, knownCounts(userId), std::nullopt);
}

void FollowController::applyResult(bool following, const FollowCounts &counts, qint64 userId,
    std::optional<FollowCounts> viewerCounts)
{
    m_counts.insert(userId, counts);
    record(following, userId, counts, viewerCounts);
}

void FollowController::record(bool following, qint64 userId, std::optional<FollowCounts> counts,
    std::optional<FollowCounts> viewerCounts)
{
    if (isDisposed())
        return;
    const std::optional<bool> previous = isFollowing(userId);
    m_following.insert(userId, following);

    // The signed-in user's own following count: taken from the answer's viewer figures when it
    // has them; otherwise moved by one only when the recorded state flips, so an optimistic step
    // followed by its confirmation moves it once, and a roll-back moves it back.
    if (m_session && m_session->state().user && m_session->state().user->id != userId) {
        const User &user = *m_session->state().user;
        const qint64 current = user.followingCount.value_or(0);
        std::optional<qint64> next;
        if (viewerCounts)
            next = qMax<qint64>(0, viewerCounts->following);
        else if (previous != following)
            next = following ? current + 1 : qMax<qint64>(0, current - 1);
        if (next && (*next != current || !user.followingCount))
            m_session->replaceUser(user.copyWith(user.followersCount, *next));
    }

    emit followChanged(FollowChange {userId, following, counts, viewerCounts});
    notifyListeners();
}

QCoro::Task<FollowResult> FollowController::follow(qint64 userId, SocialApi api)
{
    QPointer<FollowController> self(this);
    const FollowResult result = co_await api.follow(userId);
    if (self)
        self->applyResult(result.isFollowing, result.counts, userId,
            result.hasViewerCounts ? std::optional<FollowCounts>(result.viewerCounts)
                                   : std::nullopt);
    co_return result;
}

QCoro::Task<FollowResult> FollowController::unfollow(qint64 userId, SocialApi api)
{
    QPointer<FollowController> self(this);
    const FollowResult result = co_await api.unfollow(userId);
    if (self)
        self->applyResult(result.isFollowing, result.counts, userId,
            result.hasViewerCounts ? std::optional<FollowCounts>(result.viewerCounts)
                                   : std::nullopt);
    co_return result;
}

} // namespace navro
