#pragma once

#include "app/core/common/error_hooks.h"

#include <QCoro/QCoroTask>

namespace navro {

namespace detail {

template<typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHooks::instance().reportPlatformError(std::current_exception());
    }
}

} // namespace detail

// Starts a task without waiting for it. An exception that escapes the task goes to the
// platform error hook (ErrorHooks) and never ends the process. The task's frame lives until it
// completes.
template<typename T> void detached(QCoro::Task<T> task)
{
    auto running = detail::runDetached(std::move(task));
    Q_UNUSED(running); // dropping a QCoro task lets it finish on its own
}

} // namespace navro
