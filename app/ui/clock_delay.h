#pragma once

#include <QObject>
#include <coroutine>
#include <memory>

namespace navro::ui {

// A pause on the kit's clock for coroutines: `co_await ClockDelay(ms);` resumes after ms on
// AnimationDriver's clock, so tests move it with the manual clock instead of waiting. When the
// coroutine's frame is destroyed while it waits, the pending resume is dropped with it.
class ClockDelay
{
public:
    explicit ClockDelay(qint64 ms)
        : m_ms(ms)
    { }
    ~ClockDelay();
    ClockDelay(ClockDelay &&) = default;
    ClockDelay &operator=(ClockDelay &&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept { }

private:
    qint64 m_ms;
    // The driver skips the resume once this is gone (the frame that holds it was destroyed).
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
    quint64 m_id = 0;
};

} // namespace navro::ui
