#include "app/presence/user_status_reporter.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"

namespace navro {

namespace {

QCoro::Task<void> sendStatus(QPointer<AuthSession> session, QJsonObject body)
{
    if (!session || !session->isAuthenticated())
        co_return;
    try {
        ApiClient client(session.data());
        co_await client.post(QStringLiteral("/user/status"), body);
    } catch (...) {
        // A lost status report is not worth telling anyone about.
    }
}

} // namespace

UserStatusReporter::UserStatusReporter(
    ContentApi *contentApi, AuthSession *session, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_contentApi(contentApi)
    , m_session(session)
{
    m_heartbeat.setInterval(heartbeatIntervalMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &UserStatusReporter::sendCurrent);
    if (session)
        connect(session, &AuthSession::changed, this, &UserStatusReporter::onAuthChanged);
    onAuthChanged();
}

void UserStatusReporter::onAuthChanged()
{
    if (m_session && m_session->isAuthenticated()) {
        if (m_heartbeat.isActive())
            return;
        m_heartbeat.start();
        sendCurrent();
    } else {
        m_heartbeat.stop();
        m_activity.reset();
    }
}

void UserStatusReporter::setActivity(const QJsonObject &activity)
{
    m_activity = activity;
    sendCurrent();
    notifyListeners();
}

void UserStatusReporter::clearActivity()
{
    m_activity.reset();
    sendCurrent();
}

void UserStatusReporter::sendCurrent()
{
    // Only an activity is worth a report; with none there is nothing to say.
    if (!m_activity)
        return;
    detached(sendStatus(m_session, *m_activity));
}

} // namespace navro
