#pragma once

#include <functional>
#include <memory>

namespace navro {
class ContentRequestService;
class PlaybackSettingsService;
class UpdateService;
} // namespace navro

namespace navro::shell {
class ShellScreens;
}

namespace navro::ui {
class Route;
}

namespace navro::settings {

// What the settings, help and feedback pages use of other areas.
struct SettingsServices
{
    PlaybackSettingsService *playback = nullptr;
    UpdateService *updates = nullptr;
    // The current content request service (replaced on every change of the session).
    std::function<std::shared_ptr<ContentRequestService>()> contentRequests;
};

// New routes of the three pages.
ui::Route *settingsRoute(const SettingsServices &services);
ui::Route *helpRoute(const SettingsServices &services);
ui::Route *feedbackRoute(const SettingsServices &services);

// The account drawer's "Settings", "Help & Support" and "Report & Suggest" entries.
void registerSettingsFeature(shell::ShellScreens &screens, SettingsServices services);

} // namespace navro::settings
