/*
 * Reports the user's activity to the service from one piece of shared state, the activity JSON,
 * which each send reads at the moment it starts. Session and lifecycle changes start and stop the
 * heartbeat; setting or clearing an activity sends at once, whether or not the heartbeat runs.
 * Stopping also forgets the activity, so a pause has to copy it aside first. Code that uses the
 * reporter after a wait checks through a QPointer that it still exists.
 */
#include "app/presence/user_status_reporter.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QUrl>

namespace navro {

UserStatusReporter::UserStatusReporter(
    ContentApi *contentApi, AuthSession *session, QObject *parent)
    : UserStatusReporter(contentApi, session, Options(), parent)
{ }

UserStatusReporter::UserStatusReporter(
    ContentApi *contentApi, AuthSession *session, Options options, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(session)
    , m_options(std::move(options))
    , m_clock(m_options.clock ? *m_options.clock : presence::PresenceClock::system())
{
    Q_UNUSED(contentApi);
    if (!m_options.poster)
        m_options.poster = &UserStatusReporter::postStatus;
    if (session)
        m_sessionConnection
            = connect(session, &AuthSession::changed, this, &UserStatusReporter::onAuthChanged);
    if (m_options.followApplication) {
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            m_lifecycleConnections.append(connect(app, &QGuiApplication::applicationStateChanged,
                this, [this](Qt::ApplicationState state) {
                    onLifecycle(presence::lifecycleFor(state));
                }));
        if (QCoreApplication::instance())
            m_lifecycleConnections.append(
                connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                    [this] { onLifecycle(presence::AppLifecycle::detached); }));
    }
    // A session signed in beforehand emits no change for it, so the state is read once here. This
    // comes last because it can start the timer and the first send, which need the clock and the
    // poster.
    onAuthChanged();
}

UserStatusReporter::~UserStatusReporter()
{
    m_timer.reset();
}

void UserStatusReporter::dispose()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_lifecycleConnections))
        disconnect(connection);
    m_lifecycleConnections.clear();
    stopTimer();
    disconnect(m_sessionConnection);
    ui::ChangeNotifier::dispose();
}

void UserStatusReporter::onAuthChanged()
{
    if (m_session && m_session->isAuthenticated()) {
        startTimer();
    } else {
        // Sign-out drops the held activity too, so that a resume can't bring it back for the next
        // user.
        m_held.reset();
        stopTimer();
    }
}

void UserStatusReporter::onLifecycle(presence::AppLifecycle state)
{
    switch (state) {
    case presence::AppLifecycle::paused:
    case presence::AppLifecycle::detached:
        if (m_activity) {
            // The copy is taken before clearActivity, which empties both the current and the held
            // activity; for the same reason m_held is assigned after that call.
            const std::optional<QJsonObject> held = m_activity;
            detached(clearActivity());
            // Kept in memory only: the screen that set it may still be open on resume.
            if (state == presence::AppLifecycle::paused)
                m_held = held;
        }
        stopTimer();
        break;
    case presence::AppLifecycle::resumed:
        // The held activity is put back before startTimer, whose immediate send then carries it.
        if (m_session && m_session->isAuthenticated() && !m_running) {
            if (m_held) {
                m_activity = std::exchange(m_held, std::nullopt);
                notifyListeners();
            }
            startTimer();
        }
        break;
    case presence::AppLifecycle::inactive:
        break;
    }
}

void UserStatusReporter::startTimer()
{
    if (m_running)
        return;
    // Set before the first send, so that a second call returns above rather than starting another
    // timer.
    m_running = true;
    detached(send());
    QPointer<UserStatusReporter> self(this);
    m_timer = m_clock.startTimer(heartbeatInterval, true, [self] {
        if (self)
            detached(self->send());
    });
}

void UserStatusReporter::stopTimer()
{
    m_running = false;
    m_timer.reset();
    // The activity goes with the timer: onLifecycle must save it beforehand, and a request already
    // started keeps its own copy.
    m_activity.reset();
}

QCoro::Task<void> UserStatusReporter::setActivity(StatusActivity activity)
{
    QPointer<UserStatusReporter> self(this);
    m_held.reset();
    m_activity = activity.toJson();
    co_await send();
    if (self)
        notifyListeners();
}

QCoro::Task<void> UserStatusReporter::clearActivity()
{
    m_held.reset();
    // With nothing set there is no request, so repeated calls send the empty activity once.
    if (!m_activity)
        co_return;
    QPointer<UserStatusReporter> self(this);
    m_activity.reset();
    co_await send();
    if (self)
        notifyListeners();
}

QCoro::Task<void> UserStatusReporter::send()
{
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().token
        || m_session->state().token->accessToken.isEmpty())
        co_return;
    // Each request carries the activity as it is now.
    const QJsonValue activity = m_activity ? QJsonValue(*m_activity) : QJsonValue(QJsonValue::Null);
    // Activity and token are copied before the wait; a sign-out meanwhile does not change a
    // request on its way.
    const QString token = m_session->state().token->accessToken;
    try {
        co_await m_options.poster(activity, token);
    } catch (...) {
        // Background reporting never tells anyone.
    }
}

QCoro::Task<void> UserStatusReporter::postStatus(QJsonValue activity, QString accessToken)
{
    try {
        net::HttpRequest request
            = net::HttpRequest::post(QUrl(AppEnv::baseUrl() + QStringLiteral("/user/status")));
        request.setHeader("Content-Type", "application/json");
        request.setBearerToken(accessToken);
        request.setBody(QJsonDocument(
            QJsonObject {{QStringLiteral("activity"),
                activity}}).toJson(QJsonDocument::Compact));
        co_await net::send(request, requestLimit);
    } catch (...) {
        // Any failure, from building the request to its time-out, is ignored.
    }
}

} // namespace navro
