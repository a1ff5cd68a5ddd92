#pragma once

// The interface of the web player module (data/embed_player.so): a hardened web view for embed
// pages. The application loads the module the first time an embed source opens, so a user who
// never opens one never loads the web engine. The module holds only the web layer; the loading
// cover, the error view and the retry live in the application (EmbedPlayerScreen).

class QWidget;

extern "C" {

#define NAVRO_EMBED_MODULE_VERSION 1

struct NavroEmbedCallbacks
{
    void *context;
    // The page finished its navigation ("navigationCompleted").
    void (*navigationCompleted)(void *context);
    // A load error with the web view's status name ("WebErrorStatusOperationCanceled",
    // "WebErrorStatusUnknown", "WebErrorStatusConnectionAborted", …).
    void (*loadError)(void *context, const char *status);
    // The page now holds (true) or no longer holds (false) a full-screen element.
    void (*fullscreenChanged)(void *context, bool fullscreen);
};

struct NavroEmbedApi
{
    int version;
    // A web view for video pages: an off-the-record profile, dark background, pop-ups denied,
    // only http(s) navigations, permissions and downloads refused, local content kept from files
    // and remote URLs, and the overlay-stripping script at the creation of every document (in
    // its own world). `trustedCaPem` (may be null): a CA whose certificates are accepted besides
    // the system's (development builds, for the local stand-in).
    QWidget *(*createView)(
        QWidget *parent, NavroEmbedCallbacks callbacks, const char *trustedCaPem);
    void (*load)(QWidget *view, const char *url);
    // The overlay-stripping script (for tests).
    const char *(*overlayStripScript)();
};

#define NAVRO_EMBED_MODULE_ENTRY "navro_embed_module"
using NavroEmbedModuleEntry = const NavroEmbedApi *(*)();

} // extern "C"
