#pragma once

// The interface of the video view module (data/video_view.so beside the application library):
// the widget libmpv's render API draws the video into. It is the one OpenGL widget of the
// application, so the OpenGL libraries load with it, when the first player opens, and not with
// the application library at start. Where OpenGL draws on the CPU (a software rasteriser, or no
// OpenGL at all) the view is a plain widget fed by libmpv's software renderer instead: there an
// OpenGL widget costs the CPU the window's composition again on every frame. The environment
// variable NAVRO_VIDEO_VIEW set to "opengl" or "software" takes one of the two whatever the
// driver (for measuring and testing both). The view knows the player only through the host
// below.

#include "app/playback/engine/video_module_api.h"

class QWidget;

extern "C" {

// Raised whenever a member is added or changes; the loader refuses a module of another version.
#define NAVRO_VIDEO_VIEW_MODULE_VERSION 2

// What the view needs of its player. The calls come on the UI thread.
struct NavroVideoViewHost
{
    void *context;
    const NavroVideoApi *api;
    mpv_handle *handle;
    // The view's render context was made (true) or freed (false).
    void (*renderContextReady)(void *context, bool ready);
    // A video frame was drawn.
    void (*frameRendered)(void *context);
};

struct NavroVideoViewApi
{
    int version;
    // A view drawing `host`'s video, scaled to fit inside it with black around. The OpenGL
    // view makes its render context when its GL context is made, and frees it when that goes
    // (re-parenting to another window makes a new one); the software view makes it at once and
    // reports it ready from the event loop. Both free it on detachView and with the view.
    QWidget *(*createView)(QWidget *parent, NavroVideoViewHost host);
    // Whether the view createView makes under `parent` draws with OpenGL (the caller sets up
    // what OpenGL surfaces of the process must share before the first one is made).
    bool (*drawsWithOpenGl)(const QWidget *parent);
    // The player goes: the view frees its render context (before the core goes) and draws black
    // from then on; it never calls the host again.
    void (*detachView)(QWidget *view);
};

#define NAVRO_VIDEO_VIEW_MODULE_ENTRY "navro_video_view_module"
#define NAVRO_VIDEO_VIEW_ENVIRONMENT "NAVRO_VIDEO_VIEW"
using NavroVideoViewModuleEntry = const NavroVideoViewApi *(*)();

} // extern "C"
