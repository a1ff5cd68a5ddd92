#pragma once

#include "app/core/auth/auth_session.h"
#include "app/ui/change_notifier.h"

#include <QHash>
#include <QPointer>
#include <optional>

namespace navro {

// Who the signed-in user follows, shared by every follow button. The composition root's instance
// registers itself as the shared one when it is created. The follow calls are added by the social
// area.
class FollowController : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    explicit FollowController(AuthSession *session, QObject *parent = nullptr);
    ~FollowController() override;

    // The shared instance (created over no session when nobody registered one yet).
    static FollowController &shared();
    static bool hasShared();

    AuthSession *session() const { return m_session; }
    std::optional<bool> isFollowing(qint64 userId) const;
    void setFollowing(qint64 userId, bool following);

signals:
    // One change of the follow map (the change stream of the follow buttons).
    void followChanged(qint64 userId, bool following);

private:
    QPointer<AuthSession> m_session;
    QHash<qint64, bool> m_following;
};

} // namespace navro
