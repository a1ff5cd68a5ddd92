#pragma once

#include "app/platform/plugin.h"

#include <QList>
#include <array>
#include <memory>

namespace navro {
class ErrorHooks;
}

namespace navro::platform {

class PackageInfo;
class Paths;
class Preferences;
class ScreenGeometry;
class SecureStorage;
class UrlLauncher;
class WindowManager;

// What the host hands to the application library: the plug-ins, registered in the fixed order of
// PluginKind, and the non-plug-in services (preferences, paths, package information, the error
// hooks). The registry owns everything it holds.
class PluginRegistry
{
public:
    PluginRegistry();
    ~PluginRegistry();
    PluginRegistry(const PluginRegistry &) = delete;
    PluginRegistry &operator=(const PluginRegistry &) = delete;

    // Registers the implementation of one kind (null: the kind has its place but no
    // implementation yet). Kinds must come in PluginKind order, each at most once; anything else
    // throws std::logic_error.
    void registerPlugin(PluginKind kind, std::unique_ptr<Plugin> plugin);
    // The kinds registered so far, in registration order.
    QList<PluginKind> registrationOrder() const { return m_order; }
    bool isRegistered(PluginKind kind) const;
    // The implementation of a kind, or null.
    Plugin *plugin(PluginKind kind) const;

    // Typed access; each throws std::logic_error when the kind has no implementation.
    SecureStorage &secureStorage() const;
    ScreenGeometry &screenGeometry() const;
    UrlLauncher &urlLauncher() const;
    WindowManager &windowManager() const;
    bool hasWindowManager() const { return plugin(PluginKind::WindowManager) != nullptr; }

    void setPreferences(std::unique_ptr<Preferences> preferences);
    void setPaths(std::unique_ptr<Paths> paths);
    void setPackageInfo(std::unique_ptr<PackageInfo> packageInfo);
    // Not owned: the host's process-wide hooks.
    void setErrorHooks(ErrorHooks *hooks) { m_errorHooks = hooks; }

    // Each throws std::logic_error when not set (error hooks: null when not set).
    Preferences &preferences() const;
    Paths &paths() const;
    PackageInfo &packageInfo() const;
    ErrorHooks *errorHooks() const { return m_errorHooks; }

private:
    template<typename T> T &typed(PluginKind kind) const;

    std::array<std::unique_ptr<Plugin>, pluginKindCount> m_plugins;
    QList<PluginKind> m_order;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Paths> m_paths;
    std::unique_ptr<PackageInfo> m_packageInfo;
    ErrorHooks *m_errorHooks = nullptr;
};

// The registry the application reads. The application's entry point sets it from what the host
// passes; tests set their own. registry() throws std::logic_error when none is set.
PluginRegistry &registry();
bool hasRegistry();
void setRegistry(PluginRegistry *registry);

} // namespace navro::platform
