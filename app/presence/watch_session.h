#pragma once

#include "app/presence/presence_content.h"

namespace navro::presence {

// What rich presence follows while the player plays: times in microseconds; the anchor is the
// wall-clock moment at which the position was taken.
struct WatchSession
{
    PresenceContent content;
    qint64 durationMicros = 0;
    bool playing = false;
    qint64 positionMicros = 0;
    qint64 anchorMicros = 0;

    // The position expected at `now`: still while paused, advancing while playing.
    qint64 currentPosition(qint64 nowMicros) const
    {
        return playing ? positionMicros + (nowMicros - anchorMicros) : positionMicros;
    }
    // anchor − position, in microseconds.
    qint64 startMicros() const { return anchorMicros - positionMicros; }
};

} // namespace navro::presence
