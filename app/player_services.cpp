/*
 * Builds the set of callbacks through which playback reaches the session, the activity reporter,
 * the catalog and rich presence. Each callback captures a QPointer by value and tests it on each
 * call, so the set may outlive the objects behind it. Data is converted on the way through: the
 * player's JSON becomes a status record, and its presence content becomes the presence area's own
 * type.
 */
#include "app/player_services.h"

#include "app/app_providers.h"
#include "app/core/common/detached.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/status_activity.h"

#include <stdexcept>

namespace navro {

namespace {

// The player describes what is playing with the status body's keys; the reporter takes the record.
StatusActivity statusActivityFromJson(const QJsonObject &json)
{
    StatusActivity activity;
    activity.type = json.value(QStringLiteral("type")).toString();
    activity.id = json.value(QStringLiteral("id")).toInteger();
    activity.name = json.value(QStringLiteral("name")).toString();
    // A missing key leaves the field untouched, which keeps it apart from a zero. A key that is
    // present with null still assigns: "season_number": null gives 0.
    if (json.contains(QStringLiteral("episode_id")))
        activity.episodeId = json.value(QStringLiteral("episode_id")).toInteger();
    if (json.contains(QStringLiteral("episode_name")))
        activity.episodeName = json.value(QStringLiteral("episode_name")).toString();
    if (json.contains(QStringLiteral("season_number")))
        activity.seasonNumber = json.value(QStringLiteral("season_number")).toInt();
    if (json.contains(QStringLiteral("episode_number")))
        activity.episodeNumber = json.value(QStringLiteral("episode_number")).toInt();
    if (json.contains(QStringLiteral("chapter_number")))
        activity.chapterNumber = json.value(QStringLiteral("chapter_number")).toDouble();
    if (json.contains(QStringLiteral("chapter_name")))
        activity.chapterName = json.value(QStringLiteral("chapter_name")).toString();
    return activity;
}

// An empty value stays empty instead of turning into 0. The cast expects numbers that fit an int,
// as season and episode numbers do.
std::optional<int> narrowed(std::optional<qint64> value)
{
    if (!value)
        return std::nullopt;
    return int(*value);
}

presence::PresenceContent presenceContentOf(const PresenceContent &content)
{
    presence::PresenceContent out;
    out.title = content.title;
    out.type = content.type;
    out.subtitle = content.subtitle;
    out.season = narrowed(content.season);
    out.episode = narrowed(content.episode);
    out.image = content.image;
    out.contentId = content.contentId;
    out.episodeId = content.episodeId;
    return out;
}

QCoro::Task<QList<QJsonObject>> seasonEpisodes(
    QPointer<AppProviders> providers, qint64 seriesId, qint64 seasonNumber)
{
    // The exception is held in the task and reaches the caller at its co_await.
    if (!providers)
        throw std::runtime_error("the catalog is gone");
    co_return co_await providers->contentApi().fetchSeasonEpisodes(seriesId, seasonNumber);
}

} // namespace

PlayerServices makePlayerServices(
    QPointer<AppProviders> providers, QPointer<presence::DiscordPresenceService> presence)
{
    PlayerServices services;
    services.session = [providers]() -> AuthSession * {
        return providers ? &providers->authSession() : nullptr;
    };
    services.setActivity = [providers](const QJsonObject &activity) {
        if (providers)
            providers->userStatusReporter().setActivity(statusActivityFromJson(activity));
    };
    services.clearActivity = [providers] {
        if (providers)
            providers->userStatusReporter().clearActivity();
    };
    services.fetchSeasonEpisodes = [providers](qint64 seriesId, qint64 seasonNumber) {
        // The lambda is no coroutine itself: the parameters are copied into the frame of
        // seasonEpisodes, so a lookup under way does not depend on this closure staying alive.
        return seasonEpisodes(providers, seriesId, seasonNumber);
    };
    services.setWatching
        = [presence](const PresenceContent &content, std::chrono::microseconds duration,
              bool playing, std::chrono::microseconds position) {
              // The callback returns without waiting for Discord. count() hands over plain
              // microseconds, the unit setWatching takes.
              if (presence)
                  detached(presence->setWatching(
                      presenceContentOf(content), duration.count(), playing, position.count()));
          };
    services.clearWatching = [presence] {
        if (presence)
            detached(presence->clearWatching());
    };
    return services;
}

} // namespace navro
