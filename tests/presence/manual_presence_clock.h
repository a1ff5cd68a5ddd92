#pragma once

// A PresenceClock that only moves when the test says so: advance() fires the timers that fall
// due, in order of their due time.

#include "app/presence/presence_clock.h"

#include <QList>
#include <algorithm>
#include <memory>

namespace navro::test {

class ManualPresenceClock : public presence::PresenceClock
{
public:
    qint64 nowMicros() const override { return m_now; }

    std::unique_ptr<presence::PresenceTimer> startTimer(
        std::chrono::milliseconds delay, bool repeating, std::function<void()> fire) override
    {
        auto entry = std::make_shared<Entry>();
        entry->due = m_now + delay.count() * 1000;
        entry->interval = delay.count() * 1000;
        entry->repeating = repeating;
        entry->fire = std::move(fire);
        m_entries.append(entry);
        return std::make_unique<Handle>(entry);
    }

    // Moves time forward by `ms`, firing every timer that falls due on the way.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms * 1000;
        for (;;) {
            prune();
            std::shared_ptr<Entry> next;
            for (const auto &entry : std::as_const(m_entries)) {
                if (!entry->cancelled && entry->due <= target && (!next || entry->due < next->due))
                    next = entry;
            }
            if (!next)
                break;
            m_now = std::max(m_now, next->due);
            if (next->repeating)
                next->due += std::max<qint64>(next->interval, 1);
            else
                next->cancelled = true;
            auto fire = next->fire; // the callback may destroy its own timer
            fire();
        }
        m_now = target;
    }

    // Timers still waiting.
    int pending()
    {
        prune();
        return static_cast<int>(m_entries.size());
    }
    // The delay (ms from now) of the earliest waiting timer, or -1.
    qint64 nextDueInMs()
    {
        prune();
        qint64 best = -1;
        for (const auto &entry : std::as_const(m_entries)) {
            const qint64 in = (entry->due - m_now) / 1000;
            if (best < 0 || in < best)
                best = in;
        }
        return best;
    }

private:
    struct Entry
    {
        qint64 due = 0;
        qint64 interval = 0;
        bool repeating = false;
        bool cancelled = false;
        std::function<void()> fire;
    };
    class Handle : public presence::PresenceTimer
    {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry))
        { }
        ~Handle() override { m_entry->cancelled = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    void prune()
    {
        m_entries.removeIf([](const std::shared_ptr<Entry> &entry) { return entry->cancelled; });
    }

    qint64 m_now = 1'700'000'000'000'000; // some fixed wall-clock moment
    QList<std::shared_ptr<Entry>> m_entries;
};

} // namespace navro::test
