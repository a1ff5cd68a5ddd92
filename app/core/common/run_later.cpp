#include "app/core/common/run_later.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

namespace navro {

namespace {

// Runs its work once: when asked to, or else when the last copy of it goes. The queued call
// below either runs or is dropped unrun with the application object; either way the work runs.
class RunOnce
{
public:
    explicit RunOnce(std::function<void()> work)
        : m_work(std::move(work))
    { }
    RunOnce(const RunOnce &) = delete;
    RunOnce &operator=(const RunOnce &) = delete;
    ~RunOnce() { run(); }

    void run()
    {
        if (auto work = std::exchange(m_work, {}))
            work();
    }

private:
    std::function<void()> m_work;
};

} // namespace

void runLater(std::function<void()> work)
{
    auto once = std::make_shared<RunOnce>(std::move(work));
    // Without an application object no event loop runs again: `once` runs as it goes, here.
    // Posted to the application object, the call is dropped as that object goes (outside Qt's
    // lock on the posted events), which runs `once`.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [once] { once->run(); }, Qt::QueuedConnection);
}

void resumeLater(std::coroutine_handle<> handle)
{
    runLater([handle] { handle.resume(); });
}

} // namespace navro
