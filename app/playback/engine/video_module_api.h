#pragma once

// The interface of the video module (data/video.so beside the application library): a table of
// the libmpv client and render functions the player uses. The application library never links
// libmpv; it loads the module when it is first needed (right after the first frame) and calls
// libmpv through this table only. The mpv headers are used for their types alone.

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

extern "C" {

// Raised whenever a member is added or changes; the loader refuses a module of another version.
#define NAVRO_VIDEO_MODULE_VERSION 2

struct NavroVideoApi
{
    int version;
    decltype(&mpv_client_api_version) clientApiVersion;
    decltype(&mpv_error_string) errorString;
    decltype(&mpv_free) free;
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminateDestroy;
    decltype(&mpv_set_option_string) setOptionString;
    decltype(&mpv_set_property_string) setPropertyString;
    decltype(&mpv_set_property) setProperty;
    decltype(&mpv_get_property) getProperty;
    decltype(&mpv_get_property_string) getPropertyString;
    decltype(&mpv_free_node_contents) freeNodeContents;
    decltype(&mpv_command) command;
    decltype(&mpv_observe_property) observeProperty;
    decltype(&mpv_request_log_messages) requestLogMessages;
    decltype(&mpv_wait_event) waitEvent;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&mpv_render_context_create) renderContextCreate;
    decltype(&mpv_render_context_free) renderContextFree;
    decltype(&mpv_render_context_render) renderContextRender;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
    decltype(&mpv_render_context_update) renderContextUpdate;
    decltype(&mpv_render_context_report_swap) renderContextReportSwap;
    decltype(&mpv_set_property_async) setPropertyAsync;
    decltype(&mpv_command_async) commandAsync;
};

// The one exported symbol of the module.
#define NAVRO_VIDEO_MODULE_ENTRY "navro_video_module"
using NavroVideoModuleEntry = const NavroVideoApi *(*)();

} // extern "C"
