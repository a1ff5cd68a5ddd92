#pragma once

// The interface of the video view module (data/video_view.so beside the application library):
// the widget libmpv's render API draws the video into. It is the one OpenGL widget of the
// application, so the OpenGL libraries load with it, when the first player opens, and not with
// the application library at start. The view knows the player only through the host below.

#include "app/playback/engine/video_module_api.h"

class QWidget;

extern "C" {

// Raised whenever a member is added or changes; the loader refuses a module of another version.
#define NAVRO_VIDEO_VIEW_MODULE_VERSION 1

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
    // A view drawing `host`'s video, scaled to fit inside it with black around. The render
    // context is made when the view's GL context is, and freed when that goes (re-parenting to
    // another window makes a new one), on detachView and with the view.
    QWidget *(*createView)(QWidget *parent, NavroVideoViewHost host);
    // The player goes: the view frees its render context (before the core goes) and draws black
    // from then on; it never calls the host again.
    void (*detachView)(QWidget *view);
};

#define NAVRO_VIDEO_VIEW_MODULE_ENTRY "navro_video_view_module"
using NavroVideoViewModuleEntry = const NavroVideoViewApi *(*)();

} // extern "C"
