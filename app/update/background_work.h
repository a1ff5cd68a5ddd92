#pragma once

#include "app/core/common/run_later.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace navro {

// co_await onWorkerThread(work) (a task): runs `work` on the shared thread pool and resumes the
// awaiting coroutine on the UI thread (from its event loop) with the result. `work` must not touch
// widgets or objects of the UI thread.
template<typename T> class WorkerThreadWait
{
public:
    explicit WorkerThreadWait(std::function<T()> work)
        : m_work(std::move(work))
        , m_result(std::make_shared<std::optional<T>>())
    { }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto work = m_work;
        auto result = m_result;
        QThreadPool::globalInstance()->start([work, result, waiter] {
            *result = work();
            resumeLater(waiter);
        });
    }
    T await_resume() { return std::move(**m_result); }

private:
    std::function<T()> m_work;
    std::shared_ptr<std::optional<T>> m_result;
};

template<typename T> QCoro::Task<T> onWorkerThread(std::function<T()> work)
{
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    WorkerThreadWait<T> wait(std::move(work));
    co_return co_await wait;
}

} // namespace navro
