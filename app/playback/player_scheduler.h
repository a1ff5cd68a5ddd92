#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <map>

namespace navro {

// The clock and one-shot timers of the player screen's rules. The real one uses QTimer and the
// monotonic clock; tests use ManualPlayerScheduler and move time themselves.
class PlayerScheduler
{
public:
    virtual ~PlayerScheduler() = default;
    // Milliseconds on a monotonic clock.
    virtual qint64 nowMs() const = 0;
    // Runs `callback` once after `delayMs`; returns an id for cancel() (never 0).
    virtual quint64 schedule(qint64 delayMs, std::function<void()> callback) = 0;
    virtual void cancel(quint64 id) = 0;
};

class QtPlayerScheduler : public QObject, public PlayerScheduler
{
public:
    explicit QtPlayerScheduler(QObject *parent = nullptr);
    ~QtPlayerScheduler() override;
    qint64 nowMs() const override;
    quint64 schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(quint64 id) override;

private:
    QHash<quint64, QObject *> m_timers;
    quint64 m_next = 1;
};

// Time moves only through advance(); due callbacks run in time order.
class ManualPlayerScheduler : public PlayerScheduler
{
public:
    qint64 nowMs() const override { return m_now; }
    quint64 schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(quint64 id) override;
    void advance(qint64 ms);
    int pending() const { return int(m_due.size()); }

private:
    struct Entry
    {
        quint64 id;
        std::function<void()> callback;
    };
    qint64 m_now = 1'000'000;
    quint64 m_next = 1;
    std::multimap<qint64, Entry> m_due;
};

} // namespace navro
