/*
 * Fills a plug-in registry through one run of registerPlugin calls, each pairing a kind with a
 * newly made object or with a null pointer. The four real objects (secure storage, screen
 * geometry, URL launcher, window manager) go in as std::unique_ptr temporaries, so nothing here
 * keeps hold of them. Only the window manager is tied to the host window.
 */
#include "host/plugin_registration.h"

#include "app/platform/plugin_registry.h"
#include "app/platform/qt/keychain_secure_storage.h"
#include "app/platform/qt/qt_screen_geometry.h"
#include "app/platform/qt/qt_url_launcher.h"
#include "host/host_window_manager.h"

namespace navro::host {

void registerPlugIns(platform::PluginRegistry &registry, HostWindow *window)
{
    using platform::PluginKind;
    registry.registerPlugin(PluginKind::AppLinks, nullptr);
    registry.registerPlugin(PluginKind::MultiWindow, nullptr);
    registry.registerPlugin(PluginKind::FileSelector, nullptr);
    registry.registerPlugin(PluginKind::FirebaseCore, nullptr);
    registry.registerPlugin(PluginKind::FirebaseAuth, nullptr);
    registry.registerPlugin(
        PluginKind::SecureStorage, std::make_unique<platform::KeychainSecureStorage>());
    registry.registerPlugin(PluginKind::VideoEngineLibraries, nullptr);
    registry.registerPlugin(PluginKind::Permissions, nullptr);
    registry.registerPlugin(
        PluginKind::ScreenGeometry, std::make_unique<platform::QtScreenGeometry>());
    registry.registerPlugin(PluginKind::UrlLauncher, std::make_unique<platform::QtUrlLauncher>());
    registry.registerPlugin(PluginKind::Share, nullptr);
    registry.registerPlugin(PluginKind::VideoOutput, nullptr);
    registry.registerPlugin(PluginKind::WebView, nullptr);
    // The window pointer is handed on as given, null included; this function neither checks it nor
    // takes ownership of it.
    registry.registerPlugin(PluginKind::WindowManager, std::make_unique<HostWindowManager>(window));
}

} // namespace navro::host
