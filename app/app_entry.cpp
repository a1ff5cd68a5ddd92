// The application library's exported entry point, called by the host program.
#include "app/core/common/error_hooks.h"
#include "app/platform/app_entry_point.h"
#include "app/platform/plugin_registry.h"
#include "app/playback/video_engine.h"
#include "app/startup.h"

#include <QtGlobal>
#include <cstdio>

// The arguments (the host's command line without the program path) are not used.
extern "C" Q_DECL_EXPORT int navro_app_main(int, char **, navro::platform::PluginRegistry *registry)
{
    if (!registry)
        return 1;
    navro::platform::setRegistry(registry);
    // One set of error hooks for the whole process: the host's, which its event dispatch uses.
    if (registry->errorHooks())
        navro::ErrorHooks::setInstance(registry->errorHooks());
    navro::runApplicationMain();
    return 0;
}

static_assert(std::is_same_v<decltype(&navro_app_main), navro::platform::AppEntryPoint>);

// Runs in a short child process of its own (see VideoEngineCheckEntryPoint).
extern "C" Q_DECL_EXPORT int navro_check_video_engine()
{
    try {
        navro::initializeVideoEngine();
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "the video engine could not be started\n");
    }
    std::fflush(stderr);
    return 1;
}

static_assert(std::is_same_v<decltype(&navro_check_video_engine),
    navro::platform::VideoEngineCheckEntryPoint>);
