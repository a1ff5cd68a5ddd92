#pragma once

namespace navro {

// Checks that the video engine works: creates a libmpv core, initialises it and destroys it.
// Throws VideoEngineError naming what failed.
void initializeVideoEngine();

} // namespace navro
