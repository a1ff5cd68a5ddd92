#include "app/social/follow_toggle.h"

#include "app/core/auth/auth_session.h"
#include "app/core/net/api_exception.h"
#include "app/social/follow_controller.h"
#include "app/social/social_api.h"

#include <exception>

namespace navro {

namespace {

const QString couldNotUpdate = QStringLiteral("Could not update follow");

} // namespace

FollowToggle::FollowToggle(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_following(m_options.initialFollowing)
{
    connect(&FollowController::instance(), &FollowController::followChanged, this,
        &FollowToggle::onFollowChanged, Qt::QueuedConnection);
}

void FollowToggle::onFollowChanged(const navro::FollowChange &change)
{
    if (change.userId != m_options.userId || m_following == change.following)
        return;
    setState(change.following, m_busy);
}

void FollowToggle::setState(std::optional<bool> following, bool busy)
{
    if (m_following == following && m_busy == busy)
        return;
    m_following = following;
    m_busy = busy;
    emit stateChanged();
}

void FollowToggle::toast(ToastKind kind, const QString &message, std::optional<QString> title)
{
    if (m_toasts)
        m_toasts(kind, message, title);
}

AuthSession *FollowToggle::currentSession() const
{
    if (m_options.session)
        return m_options.session;
    return FollowController::instance().session();
}

QCoro::Task<void> FollowToggle::toggle()
{
    if (m_busy)
        co_return;
    QPointer<AuthSession> session = currentSession();
    if (!session || !session->isAuthenticated()) {
        toast(ToastKind::warning, QStringLiteral("Sign in to follow people"),
            QStringLiteral("Sign in required"));
        co_return;
    }
    QPointer<FollowToggle> self(this);
    const qint64 userId = m_options.userId;
    const SocialApi api(session.data());
    bool current = m_following.value_or(false);

    if (!m_following) {
        setState(m_following, true);
        const std::optional<bool> read = co_await api.getFollowState(userId);
        if (!self)
            co_return;
        if (read)
            current = *read;
    }
    if (m_options.confirm) {
        const ConfirmCallback confirm = m_options.confirm;
        const bool go = co_await confirm(current);
        if (!self)
            co_return;
        if (!go) {
            setState(m_following, false);
            co_return;
        }
    }

    const bool target = !current;
    setState(target, true);
    FollowController &controller = FollowController::instance();
    controller.setSession(session.data());
    controller.setOptimistic(target, userId);

    std::optional<int> status;
    std::optional<QString> serverMessage;
    bool serviceError = false;
    try {
        FollowResult result;
        if (current)
            result = co_await controller.unfollow(userId, api);
        else
            result = co_await controller.follow(userId, api);
        if (!self)
            co_return;
        setState(result.isFollowing, false);
        if (m_options.onChanged)
            m_options.onChanged(result.isFollowing, result.counts);
        if (result.isFollowing)
            toast(ToastKind::success, QStringLiteral("You are now following this account"),
                QStringLiteral("Following"));
        else
            toast(ToastKind::info, QStringLiteral("You are no longer following this account"),
                QStringLiteral("Unfollowed"));
        co_return;
    } catch (const ApiException &e) {
        serviceError = true;
        status = e.statusCode();
        serverMessage = e.serverMessage();
    } catch (const std::exception &) { }
    if (!self)
        co_return;

    // A refusal (400, 401, 403) is final: every view returns to the old state.
    if (serviceError && (status == 400 || status == 401 || status == 403)) {
        setState(current, false);
        FollowController::instance().setOptimistic(current, userId);
        if (status == 400)
            toast(ToastKind::error, serverMessage.value_or(couldNotUpdate));
        co_return;
    }
    // Anything else may have reached the service: ask what it holds now.
    const std::optional<bool> reread = co_await api.getFollowState(userId);
    if (!self)
        co_return;
    if (reread == target) {
        setState(target, false);
        co_return;
    }
    setState(current, false);
    FollowController::instance().setOptimistic(current, userId);
    // The listeners get the restored flag with the last figures known for the person.
    if (m_options.onChanged)
        m_options.onChanged(
            current, FollowController::instance().knownCounts(userId).value_or(FollowCounts {}));
    toast(ToastKind::error, serviceError ? serverMessage.value_or(couldNotUpdate) : couldNotUpdate);
}

} // namespace navro
