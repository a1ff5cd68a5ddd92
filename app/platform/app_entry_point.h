#pragma once

namespace navro::platform {

class PluginRegistry;

// The application library's entry point, exported as "navro_app_main": the host calls it once,
// after its window exists and its plug-ins are registered, with the program's arguments without
// the program path (UTF-8). The application starts on the host's event loop; the result is 0 when
// start-up began.
using AppEntryPoint = int (*)(int argc, char **argv, PluginRegistry *registry);
inline constexpr const char *appEntryPointName = "navro_app_main";

} // namespace navro::platform
