#include "app/playback/video_engine.h"

#include "app/playback/video_engine_error.h"

#include <clocale>
#include <mpv/client.h>

namespace navro {

void initializeVideoEngine()
{
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *core = mpv_create();
    if (!core)
        throw VideoEngineError("the video engine (libmpv) could not create a player core");
    const int configOff = mpv_set_option_string(core, "config", "no");
    const int initialized = configOff < 0 ? configOff : mpv_initialize(core);
    mpv_terminate_destroy(core);
    if (initialized < 0)
        throw VideoEngineError(std::string("the video engine (libmpv) could not be initialised: ")
            + mpv_error_string(initialized));
}

} // namespace navro
