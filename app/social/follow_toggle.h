#pragma once

#include "app/social/follow_change.h"
#include "app/social/follow_counts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;

// The follow control's flow, without widgets: the shown state of one person, the optimistic
// toggle with its roll-back rules, and the agreement with every other view through
// FollowController. FollowButton shows it; tests drive it directly.
class FollowToggle : public QObject
{
    Q_OBJECT
public:
    enum class ToastKind { success, info, warning, error };
    using ChangedCallback = std::function<void(bool following, const FollowCounts &counts)>;
    using ConfirmCallback = std::function<QCoro::Task<bool>(bool currentlyFollowing)>;
    using ToastSink = std::function<void(
        ToastKind kind, const QString &message, const std::optional<QString> &title)>;

    struct Options
    {
        qint64 userId = 0;
        std::optional<bool> initialFollowing;
        ChangedCallback onChanged;
        ConfirmCallback confirm;
        // The session to act for; none = the shared FollowController's session.
        QPointer<AuthSession> session;
    };

    explicit FollowToggle(Options options, QObject *parent = nullptr);

    qint64 userId() const { return m_options.userId; }
    std::optional<bool> following() const { return m_following; }
    bool isBusy() const { return m_busy; }
    void setToastSink(ToastSink sink) { m_toasts = std::move(sink); }

    // One tap. Returns when the tap has settled; never fails.
    QCoro::Task<void> toggle();

signals:
    // The shown state or the busy flag changed.
    void stateChanged();

private:
    void onFollowChanged(const navro::FollowChange &change);
    void setState(std::optional<bool> following, bool busy);
    void toast(ToastKind kind, const QString &message, std::optional<QString> title = {});
    AuthSession *currentSession() const;

    Options m_options;
    std::optional<bool> m_following;
    bool m_busy = false;
    ToastSink m_toasts;
};

} // namespace navro
