#pragma once

#include <QCoro/QCoroTask>
#include <functional>

namespace navro {

// Loads the video module and checks that the video engine works: creates a libmpv core with the
// application's safe options (no configuration files, no scripts, no external URL resolver),
// initialises it and destroys it. Throws VideoEngineError naming what failed. Blocking; safe to
// run on a worker thread (start-up does, right after the first frame).
void initializeVideoEngine();

// Runs `check` on a worker thread and completes on the calling thread's event loop with the
// text of the error it threw (empty when it succeeded). LC_NUMERIC is set to "C" first, on the
// calling thread, as libmpv requires.
QCoro::Task<QString> runVideoEngineCheckOffThread(std::function<void()> check);

} // namespace navro
