#include "app/social/notification_service.h"

#include "app/social/firebase_app.h"

#include <QCoreApplication>
#include <QPointer>

namespace navro {

namespace {
QPointer<NotificationService> g_service;
}

NotificationService::NotificationService()
    : QObject(QCoreApplication::instance())
{ }

NotificationService &NotificationService::instance()
{
    if (!g_service)
        g_service = new NotificationService;
    return *g_service;
}

QCoro::Task<void> NotificationService::start()
{
    try {
        co_await instance().setUp();
    } catch (...) {
        // Notifications are a convenience; start-up goes on without them.
    }
}

QCoro::Task<void> NotificationService::setUp()
{
    if (m_started)
        co_return;
    m_started = true;
    QPointer<NotificationService> self(this);
    co_await initializeFirebase();
    if (!self)
        co_return;
    m_pushReady = true;
    // The system-notification component is given settings without a part for this platform and
    // declines them, so no system notification is set up here.
    m_systemReady = false;
}

} // namespace navro
