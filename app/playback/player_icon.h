#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro::playback {

// The glyphs of the playback screens, drawn on a 24 x 24 grid scaled into the target box.
enum class PlayerIcon {
    Play,
    Pause,
    PlayCircleOutline,
    Globe,
    Download,
    WifiOff,
    ChevronRight,
    Close,
    Replay10,
    Forward10,
    Fullscreen,
    FullscreenExit,
    Tune,
    Subtitles,
    Hourglass,
    Speed,
    VolumeUp,
    VolumeOff,
    OpenInBrowser,
    Refresh,
    ErrorCircle,
    BackArrow,
    Settings,
    Check,
};

void paintPlayerIcon(QPainter &painter, PlayerIcon icon, const QRectF &box, const QColor &colour);

} // namespace navro::playback
