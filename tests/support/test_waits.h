#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace navro::test {

// Runs what is already queued on this thread and what that queues in turn: posted events, queued
// calls, zero-delay timers, deferred deletes and the window system's pending events. It returns
// when a pass finds nothing to do, so it never waits for a timer that is not yet due. Use it when
// the code under test finishes through the event loop without waiting for anything outside.
inline void runPendingEvents()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 100; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool didWork = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        if (!didWork)
            return;
    }
}

// Keeps the event loop running for `ms`, for a check that something does NOT happen when no
// event can show it (a peer that must stay silent, a late answer that must not arrive). Keep it
// short and say at the call site what must not happen and why nothing can be awaited instead.
inline void expectNothingFor(int ms)
{
    QTest::qWait(ms);
}

} // namespace navro::test
