#pragma once

#include "app/social/follow_change.h"
#include "app/social/follow_controller.h"
#include "app/social/follow_counts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;

// The follow control's state, without widgets: the shown state of one person and whether a tap
// for that person runs. A tap is handed to FollowController, which carries it out and keeps
// every view of the person in step, so the outcome does not depend on this object: it may go
// (with its page) while the tap runs. FollowButton shows it; tests drive it directly.
class FollowToggle : public QObject
{
    Q_OBJECT
public:
    using ToastKind = FollowToastKind;
    using ChangedCallback = std::function<void(bool following, const FollowCounts &counts)>;
    using ConfirmCallback = std::function<QCoro::Task<bool>(bool currentlyFollowing)>;
    using ToastSink = FollowToastSink;

    struct Options
    {
        qint64 userId = 0;
        std::optional<bool> initialFollowing;
        // Told the outcome of this object's own taps, while it exists.
        ChangedCallback onChanged;
        ConfirmCallback confirm;
        // The session to act for; none = the shared FollowController's session.
        QPointer<AuthSession> session;
    };

    // Starts from initialFollowing, or, while a tap for the person runs, from the state that tap
    // shows.
    explicit FollowToggle(Options options, QObject *parent = nullptr);

    qint64 userId() const { return m_options.userId; }
    std::optional<bool> following() const { return m_following; }
    bool isBusy() const { return m_busy; }
    // Where the messages of the next taps go (taken when a tap starts).
    void setToastSink(ToastSink sink) { m_toasts = std::move(sink); }

    // One tap. Returns when the tap has settled; never fails.
    QCoro::Task<void> toggle();

signals:
    // The shown state or the busy flag changed.
    void stateChanged();

private:
    void onFollowChanged(const navro::FollowChange &change);
    void onTapChanged(qint64 userId, bool busy, std::optional<bool> shown);
    void setState(std::optional<bool> following, bool busy);
    AuthSession *currentSession() const;

    Options m_options;
    std::optional<bool> m_following;
    bool m_busy = false;
    ToastSink m_toasts;
};

} // namespace navro
