#pragma once

#include "app/core/common/run_later.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>

namespace navro {

// co_await untilSignal(sender, &Sender::signal, limit): waits for one emission of the signal, for
// at most `limit` (none when negative). Gives true when it came; false when the time passed or
// the sender went away first. Unlike a wait on the signal itself, it always ends: the waiting
// coroutine resumes from the event loop (or as the application object goes) after the emission,
// the time limit or the sender's destruction, never inside any of them. The signal's arguments are
// not passed on (nor read, so a private signal's tag is never touched): read what they carry from
// the sender.
template<typename Sender, typename Signal> class SignalWait
{
public:
    SignalWait(Sender *sender, Signal signal, std::chrono::milliseconds limit)
        : m_sender(sender)
        , m_signal(signal)
        , m_limit(limit)
    { }

    bool await_ready() const noexcept { return !m_sender; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto wait = std::make_shared<Wait>();
        wait->waiter = waiter;
        wait->came = m_came;
        wait->connections = {
            QObject::connect(m_sender, m_signal, m_sender, [wait] { wait->end(true); }),
            QObject::connect(m_sender, &QObject::destroyed, [wait] { wait->end(false); }),
        };
        if (m_limit.count() >= 0) {
            // A child of the sender: it goes with the sender at the latest.
            wait->timer = new QTimer(m_sender);
            wait->timer->setSingleShot(true);
            wait->connections.append(QObject::connect(
                wait->timer.data(), &QTimer::timeout, [wait] { wait->end(false); }));
            wait->timer->start(m_limit);
        }
    }

    bool await_resume() const noexcept { return *m_came; }

private:
    struct Wait
    {
        std::coroutine_handle<> waiter;
        std::shared_ptr<bool> came;
        QPointer<QTimer> timer;
        QList<QMetaObject::Connection> connections;

        void end(bool signalled)
        {
            if (!waiter)
                return;
            *came = signalled;
            for (const QMetaObject::Connection &connection : std::as_const(connections))
                QObject::disconnect(connection);
            if (timer)
                timer->deleteLater();
            resumeLater(std::exchange(waiter, {}));
        }
    };

    QPointer<Sender> m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_limit;
    std::shared_ptr<bool> m_came = std::make_shared<bool>(false);
};

template<typename Sender, typename Signal>
QCoro::Task<bool> untilSignal(
    Sender *sender, Signal signal, std::chrono::milliseconds limit = std::chrono::milliseconds(-1))
{
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    SignalWait<Sender, Signal> wait(sender, signal, limit);
    co_return co_await wait;
}

} // namespace navro
