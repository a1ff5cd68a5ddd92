#pragma once

#include "app/core/auth/auth_session.h"
#include "app/catalog/content_api.h"
#include "app/ui/change_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace navro {

// Reports what the signed-in user is doing: while the session is signed in a heartbeat sends the
// current activity at once and then every 60 s (POST /user/status); signed out, the heartbeat
// stops and the activity is forgotten. Send failures are ignored.
class UserStatusReporter : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr int heartbeatIntervalMs = 60'000;

    // Listens to the session and runs onAuthChanged once at once.
    UserStatusReporter(ContentApi *contentApi, AuthSession *session, QObject *parent = nullptr);

    void onAuthChanged();
    bool isHeartbeatRunning() const { return m_heartbeat.isActive(); }
    const std::optional<QJsonObject> &activity() const { return m_activity; }

    // Replaces the current activity, sends it at once and notifies.
    void setActivity(const QJsonObject &activity);
    void clearActivity();

private:
    void sendCurrent();

    QPointer<ContentApi> m_contentApi;
    QPointer<AuthSession> m_session;
    std::optional<QJsonObject> m_activity;
    QTimer m_heartbeat;
};

} // namespace navro
