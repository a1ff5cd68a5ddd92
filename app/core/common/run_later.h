#pragma once

// Qt's headers set up the standard library's configuration before <coroutine>: moc reads this
// header in C++17 mode, where <coroutine> alone does not parse.
#include <QtGlobal>
#include <coroutine>
#include <functional>

namespace navro {

// Runs `work` once, on a later turn of the main thread's event loop. When the application object
// goes before that turn (the loop has ended for good), `work` runs as the application object is
// destroyed; without an application object it runs at once. So work handed over here always
// runs: a coroutine resumed through it always ends, and its frame with it.
//
// Meant for the main thread: ending a wait from inside a destructor (an object some coroutine
// waits on) without running that coroutine inside the destructor.
void runLater(std::function<void()> work);

// runLater for a suspended coroutine: resumes it on a later turn of the event loop, or as the
// application object goes.
void resumeLater(std::coroutine_handle<> handle);

} // namespace navro
