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
    g_shared = this;
}

FollowController::~FollowController() = default;

FollowController &FollowController::shared()
{
    if (!g_shared)
        new FollowController(nullptr, QCoreApplication::instance());
    return *g_shared;
}

bool FollowController::hasShared()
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

void FollowController::setFollowing(qint64 userId, bool following)
{
    if (isDisposed())
        return;
    m_following.insert(userId, following);
    emit followChanged(userId, following);
    notifyListeners();
}

} // namespace navro
