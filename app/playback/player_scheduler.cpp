/*
 * Provides one-shot timers with ids, once on real QTimers and once on a clock moved by hand. In
 * both, an entry leaves its table before its callback runs, so the callback may schedule again or
 * cancel its own id without harm.
 */
#include "app/playback/player_scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

namespace navro {

QtPlayerScheduler::QtPlayerScheduler(QObject *parent)
    : QObject(parent)
{ }

QtPlayerScheduler::~QtPlayerScheduler()
{
    qDeleteAll(m_timers);
}

qint64 QtPlayerScheduler::nowMs() const
{
    // One clock shared by all instances and started by the first call, so its values are useful as
    // differences.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

quint64 QtPlayerScheduler::schedule(qint64 delayMs, std::function<void()> callback)
{
    const quint64 id = m_next++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)] {
        // deleteLater() and not delete, because the timer is still emitting timeout here.
        if (QObject *t = m_timers.take(id))
            t->deleteLater();
        callback();
    });
    m_timers.insert(id, timer);
    timer->start(int(delayMs));
    return id;
}

void QtPlayerScheduler::cancel(quint64 id)
{
    if (QObject *timer = m_timers.take(id)) {
        static_cast<QTimer *>(timer)->stop();
        timer->deleteLater();
    }
}

quint64 ManualPlayerScheduler::schedule(qint64 delayMs, std::function<void()> callback)
{
    const quint64 id = m_next++;
    m_due.emplace(m_now + delayMs, Entry {id, std::move(callback)});
    return id;
}

void ManualPlayerScheduler::cancel(quint64 id)
{
    for (auto it = m_due.begin(); it != m_due.end(); ++it) {
        if (it->second.id == id) {
            m_due.erase(it);
            return;
        }
    }
}

void ManualPlayerScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    while (!m_due.empty() && m_due.begin()->first <= end) {
        auto it = m_due.begin();
        // Time stands at the due moment while the callback runs. From 1'000'000, advance(300) runs
        // an entry due after 100; if that one schedules another 150 later, the new entry runs at
        // 1'000'250 in the same call.
        m_now = it->first;
        auto callback = std::move(it->second.callback);
        m_due.erase(it);
        callback();
    }
    m_now = end;
}

} // namespace navro
