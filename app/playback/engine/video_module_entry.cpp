// The video module: hands out the table of libmpv functions (see video_module_api.h).
#include "app/playback/engine/video_module_api.h"

namespace {

// The values are matched to NavroVideoApi by position, so both must keep the same order. Swapping
// setOptionString and setPropertyString would still compile, since their signatures are equal.
const NavroVideoApi kApi {
    NAVRO_VIDEO_MODULE_VERSION,
    &mpv_client_api_version,
    &mpv_error_string,
    &mpv_free,
    &mpv_create,
    &mpv_initialize,
    &mpv_terminate_destroy,
    &mpv_set_option_string,
    &mpv_set_property_string,
    &mpv_set_property,
    &mpv_get_property,
    &mpv_get_property_string,
    &mpv_free_node_contents,
    &mpv_command,
    &mpv_observe_property,
    &mpv_request_log_messages,
    &mpv_wait_event,
    &mpv_set_wakeup_callback,
    &mpv_render_context_create,
    &mpv_render_context_free,
    &mpv_render_context_render,
    &mpv_render_context_set_update_callback,
    &mpv_render_context_update,
    &mpv_render_context_report_swap,
    &mpv_set_property_async,
    &mpv_command_async,
};

} // namespace

// C linkage keeps the name unmangled, as NAVRO_VIDEO_MODULE_ENTRY spells it; the table belongs to
// the module and is valid only while that stays loaded.
extern "C" __attribute__((visibility("default"))) const NavroVideoApi *navro_video_module()
{
    return &kApi;
}
