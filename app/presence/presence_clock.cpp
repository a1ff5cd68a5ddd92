/*
 * Supplies the time and timers from Qt. A timer runs for as long as the returned object is held,
 * and destroying that object cancels it. Callbacks arrive through the event loop of the thread
 * that started the timer.
 */
#include "app/presence/presence_clock.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace navro::presence {

namespace {

class QtPresenceTimer : public PresenceTimer
{
public:
    QtPresenceTimer(std::chrono::milliseconds delay, bool repeating, std::function<void()> fire)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        // Qt's default coarse timers may be 5% off, which is 400 ms on a delay of 8000 ms.
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fire));
        m_timer->start(delay);
    }
    ~QtPresenceTimer() override
    {
        // The timer may be destroyed from inside its own callback: let Qt delete it later.
        if (m_timer) {
            m_timer->stop();
            m_timer->disconnect();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
};

class SystemPresenceClock : public PresenceClock
{
public:
    // The resolution stays at milliseconds, and the value follows changes to the system time.
    qint64 nowMicros() const override { return QDateTime::currentMSecsSinceEpoch() * 1000; }
    std::unique_ptr<PresenceTimer> startTimer(
        std::chrono::milliseconds delay, bool repeating, std::function<void()> fire) override
    {
        return std::make_unique<QtPresenceTimer>(delay, repeating, std::move(fire));
    }
};

} // namespace

PresenceClock &PresenceClock::system()
{
    // Built on the first call and kept until the program ends, so references to it may be stored.
    static SystemPresenceClock clock;
    return clock;
}

} // namespace navro::presence
