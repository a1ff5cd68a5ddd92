#pragma once

#include "app/presence/app_lifecycle.h"
#include "app/presence/presence_clock.h"
#include "app/presence/status_activity.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace navro {

class AuthSession;
class ContentApi;

// Tells the service what the signed-in user is doing (POST /user/status): at once whenever the
// activity changes, and every 60 s while a user is signed in and the application is in the
// foreground (the heartbeat also sends once as soon as it starts). Signing out stops it and
// forgets the activity without a request. Pausing the application (hidden or suspended) or
// quitting it sends the empty activity once and stops the heartbeat; resuming starts it again
// with the activity held before the pause, so a player that is still open keeps being reported.
// Every failure is ignored.
class UserStatusReporter : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds heartbeatInterval {60000};
    static constexpr std::chrono::milliseconds requestLimit {5000};

    // Sends {"activity": activity or null} with the access token.
    using StatusPoster = std::function<QCoro::Task<void>(QJsonValue activity, QString accessToken)>;

    struct Options
    {
        // Default: the real clock.
        presence::PresenceClock *clock = nullptr;
        // Default: POST AppEnv::baseUrl() + "/user/status" within 5 s.
        StatusPoster poster;
        // Follow the application's lifecycle (QGuiApplication state, quitting).
        bool followApplication = true;
    };

    // Listens to the session and runs onAuthChanged once at once (the ContentApi is not used).
    UserStatusReporter(ContentApi *contentApi, AuthSession *session, QObject *parent = nullptr);
    UserStatusReporter(
        ContentApi *contentApi, AuthSession *session, Options options, QObject *parent = nullptr);
    ~UserStatusReporter() override;

    // Replaces the activity, sends it, then notifies.
    QCoro::Task<void> setActivity(StatusActivity activity);
    // When an activity is set: forgets it, sends the empty activity once, then notifies.
    QCoro::Task<void> clearActivity();

    // The current activity object, none while idle.
    const std::optional<QJsonObject> &activity() const { return m_activity; }
    bool isHeartbeatRunning() const { return m_running; }

    void onAuthChanged();
    void onLifecycle(presence::AppLifecycle state);
    void dispose() override;

    // The real request.
    static QCoro::Task<void> postStatus(QJsonValue activity, QString accessToken);

private:
    void startTimer();
    void stopTimer();
    QCoro::Task<void> send();

    QPointer<AuthSession> m_session;
    Options m_options;
    presence::PresenceClock &m_clock;
    std::optional<QJsonObject> m_activity;
    // The activity held over a pause, sent again on resume.
    std::optional<QJsonObject> m_held;
    std::unique_ptr<presence::PresenceTimer> m_timer;
    bool m_running = false;
    QMetaObject::Connection m_sessionConnection;
    QList<QMetaObject::Connection> m_lifecycleConnections;
};

} // namespace navro
