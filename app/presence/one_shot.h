#pragma once

#include "app/core/common/run_later.h"

#include <QCoro/QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace navro::presence {

// A one-shot completion: ends once with a value or a failure; any number of coroutines may wait
// for it. Copies share the same completion; a waiter keeps it alive while it waits. Waiters
// resume from the event loop after it ends (or as the application object goes, when the loop has
// ended for good), never inside the call that ends it. Whoever owns the work behind it ends it,
// at the latest when that owner goes: nothing else ends a wait.
template<typename T> class OneShot
{
public:
    OneShot()
        : m_state(std::make_shared<State>())
    { }

    bool isOpen() const { return !m_state->done; }
    // Ends it with the value; nothing when it has ended already.
    void resolve(T value)
    {
        if (!isOpen())
            return;
        m_state->value = std::move(value);
        finish();
    }
    // Ends it with the failure; nothing when it has ended already.
    void reject(std::exception_ptr error)
    {
        if (!isOpen())
            return;
        m_state->error = std::move(error);
        finish();
    }
    template<typename E> void reject(const E &error) { reject(std::make_exception_ptr(error)); }

    // The value, or the failure thrown, once it has ended.
    QCoro::Task<T> wait() const { return waitOn(m_state); }

private:
    struct State
    {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    void finish()
    {
        m_state->done = true;
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            resumeLater(waiter);
    }

    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
        Awaiter ended {state};
        co_await ended;
        if (state->error)
            std::rethrow_exception(state->error);
        co_return *state->value;
    }

    std::shared_ptr<State> m_state;
};

} // namespace navro::presence
