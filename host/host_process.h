#pragma once

namespace navro::host {

// What the process needs before and after the window's life on the platform at hand. On
// Windows: a console when started under a debugger without one, and apartment-threaded COM for
// the UI thread. With the GNU C library: one allocator arena for all threads. Call it first, before
// any thread starts.
void prepareHostProcess();
void finishHostProcess();

// Hands the memory the program freed back to the system (start-up leaves much of it in the
// allocator's free lists: the font configuration's parsing, the first layout, the first requests).
void releaseFreedMemory();

} // namespace navro::host
