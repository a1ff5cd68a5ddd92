#pragma once

// What playback uses of the other areas, wired by the composition root: the session, the activity
// reporter, the catalog's season episodes (for the next episode) and rich presence.

#include "app/playback/playback_launcher.h"

#include <QPointer>

namespace navro {

class AppProviders;

namespace presence {
class DiscordPresenceService;
}

// The services over `providers` and `presence`; each is looked up when the player needs it, so
// building them creates nothing. A service that is gone by then is skipped (the season lookup
// fails, which ends the next-episode step quietly).
PlayerServices makePlayerServices(
    QPointer<AppProviders> providers, QPointer<presence::DiscordPresenceService> presence);

} // namespace navro
