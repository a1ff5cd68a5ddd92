#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace navro::library {

// A periodic tick for the requests screen's status poll: a QTimer in the product; tests tick it
// by hand.
class PollTicker
{
public:
    virtual ~PollTicker() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class TimerPollTicker : public PollTicker
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The hand-driven ticker of tests: tick() runs what a period's end would.
class ManualPollTicker : public PollTicker
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        m_interval = interval;
        m_tick = std::move(tick);
        m_active = true;
    }
    void stop() override
    {
        m_active = false;
        m_tick = {};
    }
    bool isActive() const override { return m_active; }
    std::chrono::milliseconds interval() const { return m_interval; }
    // Runs one tick when active; false when the ticker is stopped.
    bool tick()
    {
        if (!m_active || !m_tick)
            return false;
        auto tick = m_tick;
        tick();
        return true;
    }

private:
    std::function<void()> m_tick;
    std::chrono::milliseconds m_interval {0};
    bool m_active = false;
};

} // namespace navro::library
