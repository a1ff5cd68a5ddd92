#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace navro {

// The shared push and system-notification service, one per process. On the desktop the push
// platform yields no token and no system notification is set up.
class NotificationService : public QObject
{
    Q_OBJECT
public:
    static NotificationService &instance();

    // Creates the shared service when there is none and runs its set-up: the push platform first
    // and, only when that worked, the system notifications. Every failure is ignored.
    static QCoro::Task<void> start();

    bool isPushReady() const { return m_pushReady; }
    bool areSystemNotificationsReady() const { return m_systemReady; }

private:
    NotificationService();
    QCoro::Task<void> setUp();

    bool m_pushReady = false;
    bool m_systemReady = false;
    bool m_started = false;
};

} // namespace navro
