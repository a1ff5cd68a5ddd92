#pragma once

namespace navro::platform {

// The plug-in kinds, in the order the host registers them. The order is fixed; a kind whose
// implementation arrives later keeps its place.
enum class PluginKind {
    AppLinks = 1,
    MultiWindow,
    FileSelector,
    FirebaseCore,
    FirebaseAuth,
    SecureStorage,
    VideoEngineLibraries,
    Permissions,
    ScreenGeometry,
    UrlLauncher,
    Share,
    VideoOutput,
    WebView,
    WindowManager,
};

inline constexpr int pluginKindCount = 14;

// Base of every plug-in implementation held by the registry.
class Plugin
{
public:
    virtual ~Plugin() = default;

protected:
    Plugin() = default;
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;
};

} // namespace navro::platform
