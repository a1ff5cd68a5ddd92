#pragma once

#include "host/host_process.h"

namespace navro::bench {

// The process settings the host program runs the application with (the allocator's arenas, and
// large freed blocks kept for reuse once start-up is over): a bench that runs the application's
// screens in its own process takes them first, so that it measures what the program pays.
inline void useHostProcessSettings()
{
    navro::host::prepareHostProcess();
    navro::host::keepFreedBlocksForReuse();
}

} // namespace navro::bench
