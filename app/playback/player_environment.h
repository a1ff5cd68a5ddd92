#pragma once

#include "app/playback/playable_stream_address.h"
#include "app/playback/player_engine.h"
#include "app/playback/player_launch_request.h"
#include "app/ui/notification_type.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

namespace navro {

class PlaybackSettingsService;

// What the player screen is watching, as it hands it to rich presence.
struct PresenceContent
{
    QString title;
    QString type;
    std::optional<QString> subtitle;
    std::optional<qint64> season;
    std::optional<qint64> episode;
    std::optional<QString> image;
    qint64 contentId = 0;
    std::optional<qint64> episodeId;
};

// Everything the player screen's rules reach outside themselves, as plain functions, so that a
// test can record them. PlayerEnvironment::standard() wires the product's services; the
// composition root fills in the services of other areas (setPlayerServices, playback_launcher.h).
struct PlayerEnvironment
{
    std::function<QCoro::Task<PlayerEngine::Created>()> createPlayer;
    std::function<void(quint64 token)> disposePlayer;
    std::function<quint64(const QString &url, const QString &fileName)> startDownload;
    std::function<void(quint64 token)> cancelDownload;
    // Recognises a video saved while streaming by its path (the only local file the player
    // opens); empty: none is.
    LocalVideoCheck savedVideoPath;
    // WatchHistoryService.reportProgress (content id, episode id, duration s, position s).
    std::function<QCoro::Task<bool>(qint64, std::optional<qint64>, qint64, qint64)> reportProgress;
    // The season's episode maps sorted by number (the catalog's fetchSeasonEpisodes).
    std::function<QCoro::Task<QList<QJsonObject>>(qint64 seriesId, qint64 seasonNumber)>
        fetchSeasonEpisodes;
    std::function<QCoro::Task<QList<QJsonObject>>(qint64 seriesId, qint64 episodeId)>
        fetchStreamingSources;
    // Replaces the player screen on its navigator by one for `request`.
    std::function<void(const PlayerLaunchRequest &request)> replaceWith;
    // Closes the player screen.
    std::function<void()> close;
    // The activity reporter (UserStatusReporter).
    std::function<void(const QJsonObject &activity)> setActivity;
    std::function<void()> clearActivity;
    // Rich presence: what is being watched, and the end of it.
    std::function<void(const PresenceContent &, std::chrono::microseconds duration, bool playing,
        std::chrono::microseconds position)>
        setWatching;
    std::function<void()> clearWatching;
    // The window (through the window-management plug-in).
    std::function<bool(bool on)> setFullScreen;
    std::function<bool(bool on)> setAlwaysOnTop;
    // Keeps the display awake while on.
    std::function<void(bool on)> keepDisplayAwake;
    std::function<void(ui::NotificationType kind, const QString &message,
        std::optional<QString> title, int durationMs)>
        showToast;
    // Opens an http(s) address in the browser; false when it could not.
    std::function<QCoro::Task<bool>(QUrl url)> openUrl;
    PlaybackSettingsService *settings = nullptr;
};

} // namespace navro
