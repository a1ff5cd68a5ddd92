#include "host/host_process.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifndef Q_OS_WIN
namespace navro::host {

void prepareHostProcess()
{
#if defined(__GLIBC__)
    // One allocator arena for every thread. The allocator gives each thread that meets a busy
    // arena one of its own (up to eight per processor), and what a thread made at start and keeps
    // (the font list the warm-up builds, a decoder's tables) pins that arena's pages for the
    // life of the process. The threads' small allocations still go through their own caches.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void finishHostProcess() { }

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepFreedBlocksForReuse()
{
#if defined(__GLIBC__)
    constexpr int largestFromHeap = 16 * 1024 * 1024;
    constexpr int freeKeptAtTop = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largestFromHeap);
    mallopt(M_TRIM_THRESHOLD, freeKeptAtTop);
#endif
}

} // namespace navro::host
#endif
