#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

namespace navro::ui {

// The one clock of the UI kit. Animated widgets register a ticker that runs once per frame while
// they move; delayed work of the kit (toast timers and the like) is scheduled here too. The clock
// is idle (no timer armed) when nothing moves and nothing is due. Tests switch it to a manual
// clock and advance it by hand, so timings can be checked without waiting.
class AnimationDriver : public QObject
{
    Q_OBJECT
public:
    using TickFn = std::function<void(qint64 nowMs)>;

    static constexpr int frameIntervalMs = 16;

    static AnimationDriver &instance();

    // Milliseconds on the driver's clock (monotonic; manual in tests).
    qint64 now() const;

    // Runs fn on every frame until removed or until owner is destroyed. Returns an id (never 0).
    quint64 addTicker(QObject *owner, TickFn fn);
    void removeTicker(quint64 id);

    // Runs fn once, delayMs from now, unless cancelled or owner is destroyed. Returns an id.
    quint64 schedule(qint64 delayMs, QObject *owner, std::function<void()> fn);
    void cancel(quint64 id);
    bool isScheduled(quint64 id) const;

    bool isIdle() const { return m_tickers.empty() && m_timers.empty(); }
    int tickerCount() const { return int(m_tickers.size()); }

    // Manual clock for tests: time moves only through advance().
    void setManualClock(bool manual);
    bool isManualClock() const { return m_manual; }
    void advance(qint64 ms);

private:
    AnimationDriver();
    void pump();
    void rearm();
    qint64 nextDue() const;

    struct Ticker
    {
        QPointer<QObject> owner;
        bool owned = false;
        TickFn fn;
    };
    struct Timer
    {
        qint64 at = 0;
        QPointer<QObject> owner;
        bool owned = false;
        std::function<void()> fn;
    };

    QElapsedTimer m_elapsed;
    qint64 m_manualNow = 0;
    bool m_manual = false;
    bool m_pumping = false;
    quint64 m_nextId = 1;
    QTimer m_timer;
    std::map<quint64, Ticker> m_tickers;
    std::map<quint64, Timer> m_timers;
};

} // namespace navro::ui
