#pragma once

// Runs a QCoro task to completion inside a nested event loop with a watchdog, and hands back
// its value or the exception it threw. QCoro 0.8's waitFor never returns when the awaited
// coroutine throws, so tests use this instead: a failing coroutine is a failed test, not a hang.

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace navro::test {

class TaskTimeout : public std::runtime_error
{
public:
    TaskTimeout()
        : std::runtime_error("task did not finish before the watchdog fired")
    { }
};

// Result of a task run: either a value (void tasks: just "done") or the exception it threw.
template<typename T> struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error && value.has_value(); }
    // Returns the value or rethrows the task's exception.
    T get()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template<> struct TaskOutcome<void>
{
    bool done = false;
    std::exception_ptr error;

    bool ok() const { return !error && done; }
    void get()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template<typename T>
TaskOutcome<T> runTask(
    QCoro::Task<T> task, std::chrono::milliseconds watchdog = std::chrono::seconds(5))
{
    // The state and the task live on the heap: when the watchdog fires, the coroutine may still
    // resume later, so both are deliberately leaked instead of destroyed under it.
    struct State
    {
        TaskOutcome<T> outcome;
        bool finished = false;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    auto *held = new QCoro::Task<T>(std::move(task));
    auto onError = [state](const std::exception &) {
        state->outcome.error = std::current_exception();
        state->finished = true;
        if (state->loop)
            state->loop->quit();
    };
    if constexpr (std::is_void_v<T>) {
        auto onDone = [state]() {
            state->outcome.done = true;
            state->finished = true;
            if (state->loop)
                state->loop->quit();
        };
        held->then(onDone, onError);
    } else {
        auto onValue = [state](T value) {
            state->outcome.value = std::move(value);
            state->finished = true;
            if (state->loop)
                state->loop->quit();
        };
        held->then(onValue, onError);
    }
    if (!state->finished) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(watchdog);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->finished) {
        state->outcome.error = std::make_exception_ptr(TaskTimeout());
        return state->outcome; // the task is leaked on purpose (see above)
    }
    delete held;
    return std::move(state->outcome);
}

} // namespace navro::test
