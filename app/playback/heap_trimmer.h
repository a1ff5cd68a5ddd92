#pragma once

namespace navro {

// Hands the heap memory the player freed back to the system. Closing the player frees tens of
// megabytes (the stream's cache, decoded frames, the video surface) across the heaps of libmpv's
// many threads; glibc keeps such memory for reuse and returns it only when asked. The
// trim runs once, half a second after the last request, so the steps of one teardown (the core,
// then the video view) share it. Elsewhere than on glibc it does nothing.
class HeapTrimmer
{
public:
    static void trimSoon();
};

} // namespace navro
