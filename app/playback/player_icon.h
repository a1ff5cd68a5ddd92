#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QIcon;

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
// The glyph as an icon for a push button: `size` logical pixels, drawn sharp at `devicePixelRatio`.
QIcon playerIconForButton(
    PlayerIcon icon, int size, const QColor &colour, qreal devicePixelRatio = 1.0);

} // namespace navro::playback
