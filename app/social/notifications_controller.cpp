#include "app/social/notifications_controller.h"

#include "app/core/auth/api_client.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/social/firebase_app.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace navro {

namespace {

platform::Preferences *preferences()
{
    try {
        if (platform::hasRegistry())
            return &platform::registry().preferences();
    } catch (...) { }
    return nullptr;
}

} // namespace

NotificationsController::NotificationsController(
    AuthSession *session, NotificationService *service, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(session)
    , m_service(service)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { detached(refreshUnreadCount()); });
    detached(restoreCachedUnreadCount());
}

QCoro::Task<void> NotificationsController::restoreCachedUnreadCount()
{
    platform::Preferences *prefs = preferences();
    if (!prefs)
        co_return;
    const qint64 cached = prefs->getInt(cachedCountKey).value_or(0);
    if (cached > 0 && !isDisposed() && m_unreadCount == 0)
        showCount(int(cached));
}

QCoro::Task<void> NotificationsController::refreshUnreadCount()
{
    if (!m_session || !m_session->isAuthenticated() || isDisposed())
        co_return;
    QPointer<NotificationsController> self(this);
    ++m_unreadRequests;
    try {
        ApiClient client(m_session.data());
        const net::HttpResponse response
            = co_await client.get(QStringLiteral("/user/notifications/unread-count"));
        if (!self || self->isDisposed() || response.statusCode != 200)
            co_return;
        const QJsonObject body = QJsonDocument::fromJson(response.body).object();
        QJsonValue unread = body.value(QStringLiteral("unread"));
        if (!unread.isDouble())
            unread = body.value(QStringLiteral("data")).toObject().value(QStringLiteral("unread"));
        if (!unread.isDouble())
            co_return;
        const int count = qMax(0, unread.toInt());
        if (platform::Preferences *prefs = preferences())
            prefs->setInt(cachedCountKey, count);
        if (count != self->m_unreadCount)
            self->showCount(count);
    } catch (...) {
        // The badge keeps what it showed.
    }
}

void NotificationsController::onSignedIn()
{
    if (isDisposed())
        return;
    detached(refreshUnreadCount());
    m_poll.start();
    detached(registerPushToken());
}

QCoro::Task<void> NotificationsController::registerPushToken()
{
    FirebaseApp *app = FirebaseApp::app();
    if (!app)
        co_return;
    const std::optional<QString> token = co_await app->messagingToken();
    // The desktop has no push token, so there is nothing to send.
    if (token)
        m_pushRegistered = true;
}

void NotificationsController::reset()
{
    if (isDisposed())
        return;
    m_poll.stop();
    m_pushRegistered = false;
    m_unreadCount = 0;
    if (platform::Preferences *prefs = preferences())
        prefs->setInt(cachedCountKey, 0);
    emit unreadCountChanged(0);
    notifyListeners();
}

void NotificationsController::dispose()
{
    m_poll.stop();
    ui::ChangeNotifier::dispose();
}

void NotificationsController::showCount(int count)
{
    m_unreadCount = count;
    emit unreadCountChanged(count);
    notifyListeners();
}

} // namespace navro
