#pragma once

namespace navro::platform {

class PluginRegistry;

// The application library's entry point, exported as "navro_app_main": the host calls it once,
// after its window exists and its plug-ins are registered, with the program's arguments without
// the program path (UTF-8). The application starts on the host's event loop; the result is 0 when
// start-up began.
using AppEntryPoint = int (*)(int argc, char **argv, PluginRegistry *registry);
inline constexpr const char *appEntryPointName = "navro_app_main";

// The video engine check, exported as "navro_check_video_engine": loads the video module,
// creates, initialises and destroys a video engine core, and returns the process exit code (0:
// the engine works; otherwise 1, with one line naming what failed on the standard error). The
// host runs it instead of the application when started with videoEngineCheckSwitch as its only
// argument: the application starts it so, as a child process, once its first frame is on screen,
// which keeps the engine's libraries out of the application's own memory until it plays.
using VideoEngineCheckEntryPoint = int (*)();
inline constexpr const char *videoEngineCheckEntryPointName = "navro_check_video_engine";
inline constexpr const char *videoEngineCheckSwitch = "--check-video-engine";
// The application object's property where the host program names its own executable (the
// program that answers videoEngineCheckSwitch); absent when another program runs the application.
inline constexpr const char *hostProgramProperty = "navroHostProgram";

} // namespace navro::platform
