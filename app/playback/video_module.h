#pragma once

#include "app/playback/engine/video_module_api.h"

#include <QLibrary>
#include <QString>

struct NavroVideoViewApi;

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

    // The video view module's table (data/video_view.so), loading it on the first call; nullptr
    // when it cannot be loaded, with the reason in `error`. Any thread.
    static const NavroVideoViewApi *loadView(QString *error = nullptr);

    // The table of the first module named `base` among candidatePaths() whose entry function
    // `entryName` gives a table of `version` (every table starts with its version); nullptr
    // otherwise, with the reason in `error` (`what` names the module in it). Modules are never
    // unloaded.
    static const void *loadTable(const QString &base, const char *entryName, int version,
        const QString &what, QLibrary::LoadHints hints, QString *error);
};

} // namespace navro
