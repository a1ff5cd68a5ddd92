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

// From then on, large blocks the program frees (a long answer, its records, a decoded picture)
// stay with the allocator for the next ones. The GNU C library otherwise hands every block of
// more than a few hundred kilobytes back to the system when it is freed and maps fresh pages for
// the next, so each long answer pays for its memory anew (about 11 ms for 4 MB where page faults
// are slow). Free memory above the blocks in use still goes back beyond 32 MB. Elsewhere the
// allocator's own rules stand.
void keepFreedBlocksForReuse();

} // namespace navro::host
