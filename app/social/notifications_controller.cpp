#include "app/social/notifications_controller.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/net/api_exception.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/social/firebase_app.h"
#include "app/social/social_api.h"

#include <QSet>
#include <limits>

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

// A count from the service as the badge holds it: never below 0, huge ones capped.
int clampCount(qint64 count)
{
    return int(qBound(qint64(0), count, qint64(std::numeric_limits<int>::max())));
}

} // namespace

NotificationsController::NotificationsController(
    AuthSession *session, NotificationService *service, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_session(session)
    , m_service(service)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { detached(pollTick()); });
    detached(restoreCachedUnreadCount());
}

bool NotificationsController::signedIn() const
{
    return m_session && m_session->isAuthenticated();
}

QCoro::Task<void> NotificationsController::restoreCachedUnreadCount()
{
    platform::Preferences *prefs = preferences();
    if (!prefs)
        co_return;
    const qint64 cached = prefs->getInt(cachedCountKey).value_or(0);
    if (cached > 0 && !isDisposed() && m_unreadCount == 0)
        showCount(cached);
}

void NotificationsController::cacheUnreadCount(qint64 count)
{
    try {
        if (platform::Preferences *prefs = preferences())
            prefs->setInt(cachedCountKey, count);
    } catch (...) {
        // The cached copy only saves a request at the next start.
    }
}

void NotificationsController::showCount(qint64 count)
{
    if (isDisposed())
        return;
    m_unreadCount = clampCount(count);
    emit unreadCountChanged(m_unreadCount);
    notifyListeners();
}

QCoro::Task<void> NotificationsController::load(bool reset)
{
    if (!signedIn() || m_loading || isDisposed())
        co_return;
    QPointer<NotificationsController> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    if (reset) {
        m_items.clear();
        m_hasMore = false;
        m_covered = 0;
    }
    notifyListeners();
    const SocialApi api(m_session.data());
    std::optional<NotificationPage> page;
    std::optional<QString> error;
    try {
        page = co_await api.getNotifications(1);
    } catch (const ApiException &e) {
        error = e.statusCode() == 401 || e.statusCode() == 403
            ? QStringLiteral("Sign in again to see your notifications.")
            : QStringLiteral("Could not load notifications.");
    } catch (const std::exception &) {
        error = QStringLiteral("Could not load notifications.");
    }
    if (!self || self->isDisposed())
        co_return;
    m_loading = false;
    if (generation != m_generation) {
        // A sign-out came in between; its state stays.
        notifyListeners();
        co_return;
    }
    if (page) {
        cacheUnreadCount(page->unread);
        m_items = page->items;
        m_covered = int(page->items.size());
        m_hasMore = page->hasMore;
        m_loadedOnce = true;
        m_lastLoadedAt = now();
        if (clampCount(page->unread) != m_unreadCount) {
            m_unreadCount = clampCount(page->unread);
            emit unreadCountChanged(m_unreadCount);
        }
    } else {
        m_error = error;
    }
    notifyListeners();
}

QCoro::Task<void> NotificationsController::loadMore()
{
    if (m_loadingMore || !m_hasMore || m_items.isEmpty() || !signedIn() || isDisposed())
        co_return;
    QPointer<NotificationsController> self(this);
    const int generation = m_generation;
    m_loadingMore = true;
    notifyListeners();
    const int pageNumber = m_covered / pageSize + 1;
    const SocialApi api(m_session.data());
    std::optional<NotificationPage> page;
    try {
        page = co_await api.getNotifications(pageNumber);
    } catch (const std::exception &) {
        // Scrolling again retries.
    }
    if (!self || self->isDisposed())
        co_return;
    m_loadingMore = false;
    if (page && generation == m_generation) {
        QSet<qint64> held;
        for (const AppNotification &n : std::as_const(m_items))
            held.insert(n.id);
        for (const AppNotification &n : std::as_const(page->items)) {
            if (!held.contains(n.id)) {
                held.insert(n.id);
                m_items.append(n);
            }
        }
        m_covered = qMax(m_covered, (pageNumber - 1) * pageSize + int(page->items.size()));
        m_hasMore = page->hasMore;
        if (clampCount(page->unread) != m_unreadCount) {
            m_unreadCount = clampCount(page->unread);
            emit unreadCountChanged(m_unreadCount);
        }
    }
    notifyListeners();
}

QCoro::Task<void> NotificationsController::markRead(std::optional<qint64> id, bool all)
{
    if (!signedIn() || isDisposed())
        co_return;
    for (AppNotification &n : m_items) {
        if (!n.isRead && (all || (id && n.id == *id)))
            n = n.asRead();
    }
    notifyListeners();
    QPointer<NotificationsController> self(this);
    const int session = m_sessionGeneration;
    const SocialApi api(m_session.data());
    std::optional<qint64> unread;
    try {
        unread = co_await api.markNotificationsRead(all, all ? std::nullopt : id);
    } catch (const std::exception &) { }
    if (!self || self->isDisposed() || session != self->m_sessionGeneration)
        co_return;
    if (!unread) {
        co_await load(true);
        co_return;
    }
    cacheUnreadCount(*unread);
    showCount(*unread);
}

QCoro::Task<void> NotificationsController::deleteNotification(qint64 id)
{
    if (!signedIn() || isDisposed())
        co_return;
    const qsizetype before = m_items.size();
    m_items.removeIf([id](const AppNotification &n) { return n.id == id; });
    // The service's list loses those entries too: the next page starts that much earlier.
    m_covered = qMax(0, m_covered - int(before - m_items.size()));
    notifyListeners();
    QPointer<NotificationsController> self(this);
    const int session = m_sessionGeneration;
    const SocialApi api(m_session.data());
    std::optional<qint64> unread;
    try {
        unread = co_await api.deleteNotification(id);
    } catch (const std::exception &) { }
    if (!self || self->isDisposed() || session != self->m_sessionGeneration)
        co_return;
    if (!unread) {
        co_await load(true);
        co_return;
    }
    cacheUnreadCount(*unread);
    showCount(*unread);
}

QCoro::Task<void> NotificationsController::refreshUnreadCount()
{
    if (!signedIn() || isDisposed())
        co_return;
    QPointer<NotificationsController> self(this);
    const int session = m_sessionGeneration;
    ++m_unreadRequests;
    try {
        const qint64 count = co_await SocialApi(m_session.data()).getUnreadNotificationCount();
        // Signed out (or another user) meanwhile: the count is the old account's.
        if (!self || self->isDisposed() || session != self->m_sessionGeneration)
            co_return;
        self->cacheUnreadCount(count);
        if (clampCount(count) != self->m_unreadCount)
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
    startPolling();
    detached(registerPushToken());
}

void NotificationsController::startPolling()
{
    m_poll.stop();
    m_poll.start();
}

void NotificationsController::stopPolling()
{
    m_poll.stop();
}

QCoro::Task<void> NotificationsController::pollTick()
{
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(now()) < pollSkipMs)
        co_return;
    co_await refreshUnreadCount();
}

QCoro::Task<bool> NotificationsController::registerPushToken()
{
    if (!signedIn())
        co_return false;
    if (m_pushRegistered)
        co_return true;
    FirebaseApp *app = FirebaseApp::app();
    if (!app)
        co_return false;
    QPointer<NotificationsController> self(this);
    std::optional<QString> token;
    try {
        token = co_await app->messagingToken();
    } catch (...) {
        co_return false;
    }
    // The desktop has no push token, so the device is never registered with the service.
    if (!self || !token || token->isEmpty())
        co_return false;
    co_return false;
}

void NotificationsController::reset()
{
    if (isDisposed())
        return;
    m_poll.stop();
    ++m_generation;
    ++m_sessionGeneration;
    m_items.clear();
    m_covered = 0;
    m_loadedOnce = false;
    m_error.reset();
    m_lastLoadedAt.reset();
    m_pushRegistered = false;
    m_unreadCount = 0;
    cacheUnreadCount(0);
    emit unreadCountChanged(0);
    notifyListeners();
}

void NotificationsController::dispose()
{
    m_poll.stop();
    ui::ChangeNotifier::dispose();
}

} // namespace navro
