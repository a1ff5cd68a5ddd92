#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>

namespace navro::presence {

// The signal behind a OneShot: fires once, when the result is set.
class OneShotSignal : public QObject
{
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        emit finished();
    }

signals:
    void finished();

private:
    bool m_done = false;
};

// A one-shot completion: ends once with a value or a failure; any number of coroutines may wait
// for it. Copies share the same completion; a waiter keeps it alive while it waits.
template<typename T> class OneShot
{
public:
    OneShot()
        : m_state(std::make_shared<State>())
    { }

    bool isOpen() const { return !m_state->signal.isDone(); }
    // Ends it with the value; nothing when it has ended already.
    void resolve(T value)
    {
        if (!isOpen())
            return;
        m_state->value = std::move(value);
        m_state->signal.finish();
    }
    // Ends it with the failure; nothing when it has ended already.
    void reject(std::exception_ptr error)
    {
        if (!isOpen())
            return;
        m_state->error = std::move(error);
        m_state->signal.finish();
    }
    template<typename E> void reject(const E &error) { reject(std::make_exception_ptr(error)); }

    // The value, or the failure thrown, once it has ended.
    QCoro::Task<T> wait() const { return waitOn(m_state); }

private:
    struct State
    {
        OneShotSignal signal;
        std::optional<T> value;
        std::exception_ptr error;
    };

    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        if (!state->signal.isDone())
            co_await qCoro(&state->signal, &OneShotSignal::finished);
        if (state->error)
            std::rethrow_exception(state->error);
        co_return *state->value;
    }

    std::shared_ptr<State> m_state;
};

} // namespace navro::presence
