#pragma once

#include <QString>

namespace navro {

// How a stream source plays: a direct video for the built-in player, a page for the embedded web
// player, or a direct file link.
enum class StreamType { mp4, embed, download };

// "StreamType.mp4", "StreamType.embed", "StreamType.download".
QString toString(StreamType type);

} // namespace navro
