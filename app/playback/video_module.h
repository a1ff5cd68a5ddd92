#pragma once

#include "app/playback/engine/video_module_api.h"

#include <QString>

namespace navro {

// Loads the video module (data/video.so) once per process and hands out its libmpv table.
// load() may run on any thread; it blocks while the module and libmpv's own libraries load.
class VideoModule
{
public:
    // The table, loading the module on the first call. Throws VideoEngineError when the module
    // cannot be found, loaded or is of another version.
    static const NavroVideoApi &load();
    // The table when the module is loaded, else nullptr (never loads).
    static const NavroVideoApi *loaded();
    // Where a module named `base` ("video", "embed_player") is looked for, in order: beside the
    // application library, data/ beside the executable, and (development builds) the build's
    // data folder.
    static QStringList candidatePaths(const QString &base);
};

} // namespace navro
