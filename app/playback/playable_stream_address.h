#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace navro {

// Recognises a local file the player may open: given an absolute path, the path to open (the
// file's canonical path), or none.
using LocalVideoCheck = std::function<std::optional<QString>(const QString &path)>;

// What the video engine is given for a stream address, or none when the address must never reach
// it. A web address (http or https with a host, valid as a whole) is given as written, without the
// white space around it and with its scheme in lower case. An absolute local path is given only
// when `localVideo` accepts it (the player's own saved videos; never a named pipe or a device);
// without a check, never. Anything else is refused: relative paths, file: and data: addresses,
// javascript:, and the engine's own inputs (av://, lavfi://, edl://, memory://, fd://...).
std::optional<QString> playableStreamAddress(
    const QString &address, const LocalVideoCheck &localVideo = {});

// A check for the player itself: an absolute path of a regular file (not a named pipe, a device or
// a folder), given as its canonical path.
std::optional<QString> existingRegularFile(const QString &path);

} // namespace navro
