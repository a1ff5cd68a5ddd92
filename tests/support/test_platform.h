#pragma once

// A plug-in registry for tests with in-memory protected storage and a URL launcher that only
// records what it was asked to open; installed as the process-wide registry while it lives.

#include "app/platform/plugin_registry.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/recording_url_launcher.h"

#include <memory>

namespace navro::test {

class TestPlatform
{
public:
    TestPlatform()
    {
        auto storage = std::make_unique<platform::MemorySecureStorage>();
        storageDouble = storage.get();
        auto launcher = std::make_unique<platform::RecordingUrlLauncher>();
        launcherDouble = launcher.get();
        registry.registerPlugin(platform::PluginKind::SecureStorage, std::move(storage));
        registry.registerPlugin(platform::PluginKind::UrlLauncher, std::move(launcher));
        platform::setRegistry(&registry);
    }
    ~TestPlatform() { platform::setRegistry(nullptr); }

    TestPlatform(const TestPlatform &) = delete;
    TestPlatform &operator=(const TestPlatform &) = delete;

    platform::PluginRegistry registry;
    platform::MemorySecureStorage *storageDouble = nullptr;
    platform::RecordingUrlLauncher *launcherDouble = nullptr;
};

} // namespace navro::test
