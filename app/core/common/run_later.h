#pragma once

// Qt's headers set up the standard library's configuration before <coroutine>: moc reads this
// header in C++17 mode, where <coroutine> alone does not parse.
#include <QtGlobal>
#include <coroutine>
#include <functional>

namespace navro {

// Runs `work` once, on the application object's thread: on a later turn of its event loop. When
// the application object goes before that turn (the loop has ended for good), `work` runs as the
// object is destroyed: first as its destruction starts, and once more at its end for work handed
// over meanwhile (by the thread pool's workers, which Qt lets finish first). Never inside one of
// Qt's locks, so the work may post events or hand over more work. Without an application object
// (none made yet, or the last one gone) it runs at once, on the calling thread. So work handed over
// here always runs: a coroutine resumed through it always ends, and its frame with it.
//
// May be called from any thread; a worker hands a result back to a coroutine waiting on the main
// thread this way (the coroutine resumes on the main thread, never on the worker). Also meant for
// ending a wait from inside a destructor (an object some coroutine waits on) without running that
// coroutine inside the destructor.
void runLater(std::function<void()> work);

// runLater for a suspended coroutine: resumes it on a later turn of the event loop, or as the
// application object goes.
void resumeLater(std::coroutine_handle<> handle);

} // namespace navro
