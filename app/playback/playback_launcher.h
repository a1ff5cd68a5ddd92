#pragma once

// The one way into playback for other areas: the details screens call openStreamPicker when the
// user asks to play; anything holding a launch request calls launchPlayer. The player is pushed
// on the ROOT navigator and covers the whole window (title bar and sidebar included).

#include "app/core/records/content_item.h"
#include "app/playback/player_environment.h"
#include "app/playback/player_launch_request.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace navro {

class AuthSession;

namespace ui {
class Navigator;
}

// What playback uses of other areas; the composition root sets it once (every member optional:
// a missing one is skipped, and the next-episode step needs fetchSeasonEpisodes).
struct PlayerServices
{
    // The session (looked up when needed; may give nullptr).
    std::function<AuthSession *()> session;
    // UserStatusReporter::setActivity / clearActivity.
    std::function<void(const QJsonObject &activity)> setActivity;
    std::function<void()> clearActivity;
    // The catalog's ContentApi::fetchSeasonEpisodes (episode maps sorted by number).
    std::function<QCoro::Task<QList<QJsonObject>>(qint64 seriesId, qint64 seasonNumber)>
        fetchSeasonEpisodes;
    // Rich presence: DiscordPresenceService::setWatching / clearWatching.
    std::function<void(const PresenceContent &, std::chrono::microseconds duration, bool playing,
        std::chrono::microseconds position)>
        setWatching;
    std::function<void()> clearWatching;
};
void setPlayerServices(PlayerServices services);
const PlayerServices &playerServices();

// The play flow of the movie and series details screens: fetches the sources (the toasts
// "No streaming options available for this movie" / "…for this episode" and "Error loading
// streaming options: …"), shows the "Choose stream" picker and, on a choice, closes it and plays
// the source through launchPlayer. Completes when the picker is closed or the player has been
// pushed. `sourcesArrived` (optional) runs once the source list has been read, before its toast
// or the picker shows (the details pages take their loading veil down then); a failure to read
// the list propagates to the caller.
QCoro::Task<void> openStreamPicker(QWidget *context, ui::Navigator *rootNavigator, ContentItem item,
    EpisodeArguments episode = {}, std::function<void()> sourcesArrived = {});

// Pushes the player for `request` on `rootNavigator`; completes when the player closes.
QCoro::Task<void> launchPlayer(ui::Navigator *rootNavigator, PlayerLaunchRequest request);

// The product's environment of one player screen on `navigator` (tests build their own). Its
// clearActivity and clearWatching act only while this screen is the last one that reported an
// activity or watching: the screen of the next episode keeps what it reported when the screen it
// replaced closes after it started.
PlayerEnvironment standardPlayerEnvironment(ui::Navigator *navigator);

} // namespace navro
