#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <chrono>
#include <functional>

namespace navro {

// Loads the video module and checks that the video engine works: creates a libmpv core with the
// application's safe options (no configuration files, no scripts, no external URL resolver),
// initialises it and destroys it. Throws VideoEngineError naming what failed. Blocking; the
// module stays loaded in the process that calls it.
void initializeVideoEngine();

// Runs `check` on a worker thread and completes on the calling thread's event loop with the
// text of the error it threw (empty when it succeeded). LC_NUMERIC is set to "C" first, on the
// calling thread, as libmpv requires. Leaving the event loop while it runs waits for it.
QCoro::Task<QString> runVideoEngineCheckOffThread(std::function<void()> check);

// How long the video engine check may run before it is ended.
inline constexpr std::chrono::milliseconds videoEngineCheckTimeLimit {60'000};

// Runs the video engine check in a child process (`program` with `arguments`: the host program
// with its check switch) without blocking the calling thread, so that libmpv and its libraries
// never load into this process for it. Completes with what failed: the last line the check wrote
// to its standard error when it exits with another code than 0, or a text saying that it could not
// start or stopped abnormally; empty when the engine works. A check still running after
// `timeLimit` is ended and counts as no failure (it proves nothing either way).
QCoro::Task<QString> runVideoEngineCheck(QString program, QStringList arguments,
    std::chrono::milliseconds timeLimit = videoEngineCheckTimeLimit);

} // namespace navro
