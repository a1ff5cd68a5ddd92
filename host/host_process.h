#pragma once

namespace navro::host {

// What the process needs before and after the window's life on the platform at hand. On
// Windows: a console when started under a debugger without one, and apartment-threaded COM for
// the UI thread. Elsewhere nothing.
void prepareHostProcess();
void finishHostProcess();

} // namespace navro::host
