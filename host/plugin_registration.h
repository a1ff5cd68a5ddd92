#pragma once

namespace navro::platform {
class PluginRegistry;
}

namespace navro::host {

class HostWindow;

// Registers the implementation of every plug-in kind, in the fixed order, into the registry the
// application library reads. Kinds that have no implementation yet keep their place empty.
void registerPlugIns(platform::PluginRegistry &registry, HostWindow *window);

} // namespace navro::host
