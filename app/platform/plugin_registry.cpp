/*
 * Keeps the host's plug-ins in an array with one slot per kind, beside a list of the kinds in the
 * order they arrived. Registration fills both; lookups turn a kind into a slot, and the typed
 * accessors add a null check and a cast. Services outside the plug-in kinds sit in their own
 * pointers and are set separately. One process-wide pointer names the registry in use, so
 * setRegistry() has to run before registry() is called.
 */
#include "app/platform/plugin_registry.h"

#include "app/platform/package_info.h"
#include "app/platform/paths.h"
#include "app/platform/preferences.h"
#include "app/platform/screen_geometry.h"
#include "app/platform/secure_storage.h"
#include "app/platform/url_launcher.h"
#include "app/platform/window_manager.h"

#include <stdexcept>
#include <string>

namespace navro::platform {

namespace {

// Not owned. A registry that is destroyed while current clears this pointer itself.
PluginRegistry *currentRegistry = nullptr;

// Kinds count from 1 and slots from 0, so AppLinks (1) gets slot 0 and WindowManager (14) gets
// slot 13. A number cast to PluginKind from outside 1 to 14 throws before it can index the array.
int indexOf(PluginKind kind)
{
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= pluginKindCount)
        throw std::logic_error("unknown plug-in kind");
    return index;
}

} // namespace

PluginRegistry::PluginRegistry() = default;

PluginRegistry::~PluginRegistry()
{
    // Cleared before the plug-ins go, so hasRegistry() is already false while their destructors
    // run. Another registry that is current stays so. The preferences and paths are members and
    // outlive this body, so they still exist while plug-ins are destroyed.
    if (currentRegistry == this)
        currentRegistry = nullptr;
    // Plug-ins go in the reverse order of their registration.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        m_plugins[static_cast<size_t>(indexOf(*it))].reset();
}

void PluginRegistry::registerPlugin(PluginKind kind, std::unique_ptr<Plugin> plugin)
{
    const int index = indexOf(kind);
    // The last kind is the highest so far, so comparing with it alone catches both repeats and
    // steps back. Gaps are accepted: after AppLinks (slot 0), FileSelector (slot 2) is fine, but
    // MultiWindow (slot 1) then throws.
    if (!m_order.isEmpty() && indexOf(m_order.last()) >= index)
        throw std::logic_error(
            "plug-in kind " + std::to_string(index + 1) + " registered out of order or twice");
    m_order.append(kind);
    m_plugins[static_cast<size_t>(index)] = std::move(plugin);
}

bool PluginRegistry::isRegistered(PluginKind kind) const
{
    // Also true for a kind registered with null, for which plugin() returns null.
    return m_order.contains(kind);
}

Plugin *PluginRegistry::plugin(PluginKind kind) const
{
    return m_plugins[static_cast<size_t>(indexOf(kind))].get();
}

template<typename T> T &PluginRegistry::typed(PluginKind kind) const
{
    Plugin *found = plugin(kind);
    if (!found)
        throw std::logic_error(
            "plug-in kind " + std::to_string(static_cast<int>(kind)) + " has no implementation");
    // The cast is not checked at run time: the object registered under a kind must really derive
    // from the type its accessor names.
    return *static_cast<T *>(found);
}

SecureStorage &PluginRegistry::secureStorage() const
{
    return typed<SecureStorage>(PluginKind::SecureStorage);
}

ScreenGeometry &PluginRegistry::screenGeometry() const
{
    return typed<ScreenGeometry>(PluginKind::ScreenGeometry);
}

UrlLauncher &PluginRegistry::urlLauncher() const
{
    return typed<UrlLauncher>(PluginKind::UrlLauncher);
}

WindowManager &PluginRegistry::windowManager() const
{
    return typed<WindowManager>(PluginKind::WindowManager);
}

void PluginRegistry::setPreferences(std::unique_ptr<Preferences> preferences)
{
    // Replacing a service destroys the earlier one, so references obtained from preferences()
    // before this call become invalid. The same holds for the two setters below.
    m_preferences = std::move(preferences);
}

void PluginRegistry::setPaths(std::unique_ptr<Paths> paths)
{
    m_paths = std::move(paths);
}

void PluginRegistry::setPackageInfo(std::unique_ptr<PackageInfo> packageInfo)
{
    m_packageInfo = std::move(packageInfo);
}

Preferences &PluginRegistry::preferences() const
{
    if (!m_preferences)
        throw std::logic_error("no preference store set");
    return *m_preferences;
}

Paths &PluginRegistry::paths() const
{
    if (!m_paths)
        throw std::logic_error("no path lookup set");
    return *m_paths;
}

PackageInfo &PluginRegistry::packageInfo() const
{
    if (!m_packageInfo)
        throw std::logic_error("no package information set");
    return *m_packageInfo;
}

PluginRegistry &registry()
{
    if (!currentRegistry)
        throw std::logic_error("no plug-in registry set");
    return *currentRegistry;
}

bool hasRegistry()
{
    return currentRegistry != nullptr;
}

void setRegistry(PluginRegistry *registry)
{
    // Stores the pointer alone, so the caller keeps the registry alive while it is current. Null
    // makes registry() throw again.
    currentRegistry = registry;
}

} // namespace navro::platform
