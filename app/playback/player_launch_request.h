#pragma once

#include "app/core/records/content_item.h"
#include "app/core/records/stream_type.h"

#include <QString>
#include <chrono>
#include <optional>

namespace navro {

// What the player screen is opened with; built only by
// PlaybackSettingsService::buildLaunchRequest. Positions are in microseconds.
struct PlayerLaunchRequest
{
    ContentItem item;
    QString url;
    StreamType streamType = StreamType::mp4;
    bool isEpisode = false;
    std::optional<qint64> seriesId;
    std::optional<qint64> episodeId;
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
    std::optional<QString> episodeName;
    std::chrono::microseconds startPosition {0};
    bool autoNext = false;
    double speed = 1.0;

    bool operator==(const PlayerLaunchRequest &) const = default;
};

// The episode arguments of a launch request (all absent for a film).
struct EpisodeArguments
{
    bool isEpisode = false;
    std::optional<qint64> seriesId;
    std::optional<qint64> episodeId;
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
    std::optional<QString> episodeName;
};

} // namespace navro
