/*
 * Serves per-frame callbacks and one-shot delays from a single QTimer that is armed for the next
 * moment something has to happen. Registering or removing work goes through rearm(), the timeout
 * runs pump(), and pump() fires due timers before tickers and then arms the timer again. On the
 * manual clock the QTimer stays stopped and advance() calls pump() itself.
 */
#include "app/ui/animation_driver.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace navro::ui {

AnimationDriver &AnimationDriver::instance()
{
    // Never deleted, so a destructor that runs late in shutdown can still cancel its work here.
    static AnimationDriver *driver = new AnimationDriver();
    return *driver;
}

AnimationDriver::AnimationDriver()
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationDriver::pump);
}

qint64 AnimationDriver::now() const
{
    return m_manual ? m_manualNow : m_elapsed.elapsed();
}

quint64 AnimationDriver::addTicker(QObject *owner, TickFn fn)
{
    const quint64 id = m_nextId++;
    m_tickers[id] = Ticker {owner, owner != nullptr, std::move(fn)};
    rearm();
    return id;
}

void AnimationDriver::removeTicker(quint64 id)
{
    if (m_tickers.erase(id))
        rearm();
}

quint64 AnimationDriver::schedule(qint64 delayMs, QObject *owner, std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    m_timers[id]
        = Timer {now() + std::max<qint64>(0, delayMs), owner, owner != nullptr, std::move(fn)};
    rearm();
    return id;
}

void AnimationDriver::cancel(quint64 id)
{
    if (m_timers.erase(id))
        rearm();
}

bool AnimationDriver::isScheduled(quint64 id) const
{
    return m_timers.count(id) > 0;
}

void AnimationDriver::setManualClock(bool manual)
{
    if (manual == m_manual)
        return;
    if (manual) {
        m_manualNow = m_elapsed.elapsed();
    } else {
        // Keep pending timers relative to the real clock.
        const qint64 shift = m_elapsed.elapsed() - m_manualNow;
        // Frozen at 1000 with the real clock at 5000, a timer due at 1200 moves to 5200 and still
        // has 200 ms left.
        for (auto &[id, timer] : m_timers)
            timer.at += shift;
    }
    m_manual = manual;
    rearm();
}

void AnimationDriver::advance(qint64 ms)
{
    if (!m_manual)
        return;
    const qint64 target = m_manualNow + std::max<qint64>(0, ms);
    // The body runs at least once, so advance(0) still fires what is due now.
    do {
        qint64 step = std::min<qint64>(frameIntervalMs, target - m_manualNow);
        const qint64 due = nextDue();
        // A timer due within the frame shortens the step, so its callback sees its exact due time:
        // advance(20) with one due in 5 ms steps by 5, then 15.
        if (due > m_manualNow && due - m_manualNow < step)
            step = due - m_manualNow;
        m_manualNow += std::max<qint64>(0, step);
        pump();
    } while (m_manualNow < target);
}

qint64 AnimationDriver::nextDue() const
{
    qint64 due = std::numeric_limits<qint64>::max();
    for (const auto &[id, timer] : m_timers)
        due = std::min(due, timer.at);
    return due;
}

void AnimationDriver::pump()
{
    if (m_pumping)
        return;
    m_pumping = true;
    const qint64 t = now();

    // Timers due now, in order of their due time (then of scheduling).
    std::vector<std::pair<qint64, quint64>> due;
    // Collected before any callback runs, since callbacks may change the map; a timer they
    // schedule waits for the next pump, even with no delay.
    for (const auto &[id, timer] : m_timers) {
        if (timer.at <= t)
            due.emplace_back(timer.at, id);
    }
    std::sort(due.begin(), due.end());
    for (const auto &[at, id] : due) {
        // An earlier callback in this round may have cancelled it.
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            continue;
        // Taken out before the call, so isScheduled() is already false inside fn.
        Timer timer = std::move(it->second);
        m_timers.erase(it);
        if (timer.owned && !timer.owner)
            continue;
        timer.fn();
    }

    std::vector<quint64> ids;
    ids.reserve(m_tickers.size());
    for (const auto &[id, ticker] : m_tickers)
        ids.push_back(id);
    for (quint64 id : ids) {
        auto it = m_tickers.find(id);
        if (it == m_tickers.end())
            continue;
        if (it->second.owned && !it->second.owner) {
            m_tickers.erase(it);
            continue;
        }
        TickFn fn = it->second.fn; // the ticker may remove itself while running
        fn(t);
    }
    m_pumping = false;
    rearm();
}

void AnimationDriver::rearm()
{
    // pump() re-arms once at its end, which covers every change its callbacks make.
    if (m_pumping)
        return;
    if (m_manual || isIdle()) {
        m_timer.stop();
        return;
    }
    qint64 wait = std::max<qint64>(0, nextDue() - now());
    if (!m_tickers.empty())
        wait = std::min<qint64>(wait, frameIntervalMs);
    wait = std::min<qint64>(wait, std::numeric_limits<int>::max());
    // An earlier shot stays armed; restarting it on each call would keep pushing the next frame
    // back.
    if (m_timer.isActive() && m_timer.remainingTime() <= wait)
        return;
    m_timer.start(int(wait));
}

} // namespace navro::ui
