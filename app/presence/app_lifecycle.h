#pragma once

#include <Qt>

namespace navro::presence {

// The application's lifecycle as the background reporting and the player read it on a desktop:
// hidden or suspended windows mean paused (stop reporting, pause playback), the active state
// means resumed, losing the focus alone (inactive) means nothing, and quitting means detached.
enum class AppLifecycle { resumed, inactive, paused, detached };

AppLifecycle lifecycleFor(Qt::ApplicationState state);

} // namespace navro::presence
