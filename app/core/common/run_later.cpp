#include "app/core/common/run_later.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <list>
#include <memory>
#include <utility>

namespace navro {

namespace {

// One piece of handed-over work. It is run by whoever takes it out of the queue first: its queued
// call on the loop's turn, or the application object's going.
struct Item
{
    std::function<void()> work;
    std::list<std::shared_ptr<Item>>::iterator where;
    bool queued = false;
};

// The work handed over and not run yet. Qt drops a queued call unrun when the application object
// goes, and deletes it while holding the thread's lock on posted events: work run from there
// would deadlock as soon as it posts an event itself (deleteLater, another queued call). So the
// queued call only ever runs its item; what is still queued as the application object goes is run
// from the object's destruction, outside any of Qt's locks, on the object's thread.
struct Queue
{
    QMutex mutex;
    std::list<std::shared_ptr<Item>> items;
    // The application object whose going runs what is left; null when none is alive (or its last
    // run is over).
    QCoreApplication *application = nullptr;
};

Queue &queue()
{
    // Never destroyed: work may be handed over from static destructors.
    static Queue *instance = new Queue;
    return *instance;
}

void run(const std::shared_ptr<Item> &item)
{
    if (auto work = std::exchange(item->work, {}))
        work();
}

void runItem(const std::shared_ptr<Item> &item)
{
    Queue &q = queue();
    {
        QMutexLocker lock(&q.mutex);
        if (!item->queued)
            return; // run as the application object went
        item->queued = false;
        q.items.erase(item->where);
    }
    run(item);
}

// Runs what is queued until nothing is (the work may hand over more). The last run, after the
// application object's destructor, also closes the queue: later work runs at once.
void runQueued(bool last)
{
    Queue &q = queue();
    for (;;) {
        std::list<std::shared_ptr<Item>> items;
        {
            QMutexLocker lock(&q.mutex);
            items.swap(q.items);
            if (items.empty()) {
                if (last)
                    q.application = nullptr;
                return;
            }
            for (const std::shared_ptr<Item> &item : items)
                item->queued = false;
        }
        for (const std::shared_ptr<Item> &item : items)
            run(item);
    }
}

// The application object starts to go (it still exists, no loop turns again).
void runWhenTheApplicationGoes()
{
    runQueued(false);
}

// The application object's destructor has ended: the global thread pool's work is over (Qt waits
// for it first), so work that pool threads handed over meanwhile is here as well.
void runWhenTheApplicationHasGone()
{
    runQueued(true);
}

// Under the queue's lock: the application object's going will run what is left.
void watch(Queue &q, QCoreApplication *application)
{
    if (!application || q.application == application)
        return;
    q.application = application;
    qAddPostRoutine(runWhenTheApplicationGoes);
    QObject::connect(application, &QObject::destroyed, &runWhenTheApplicationHasGone);
}

// Each application object is watched from its construction, so that a worker whose work was
// started without any handed-over work yet still finds the queue open while the object goes.
void watchTheApplication()
{
    Queue &q = queue();
    QMutexLocker lock(&q.mutex);
    watch(q, QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheApplication)

void runLater(std::function<void()> work)
{
    Queue &q = queue();
    QMutexLocker lock(&q.mutex);
    QCoreApplication *application = QCoreApplication::instance();
    watch(q, application);
    if (!q.application) {
        // No application object, so no event loop turns again: the work runs now.
        lock.unlock();
        work();
        return;
    }
    auto item = std::make_shared<Item>();
    item->work = std::move(work);
    item->queued = true;
    item->where = q.items.insert(q.items.end(), item);
    lock.unlock();
    // Without the application object (it is being destroyed, this is another thread) the item
    // waits for the end of that destruction.
    if (application)
        QMetaObject::invokeMethod(
            application, [item] { runItem(item); }, Qt::QueuedConnection);
}

void resumeLater(std::coroutine_handle<> handle)
{
    runLater([handle] { handle.resume(); });
}

} // namespace navro
