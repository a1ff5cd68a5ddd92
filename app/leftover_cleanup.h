#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro {

namespace platform {
class Paths;
class Preferences;
} // namespace platform

// Removes what a run of the application that did not end normally (killed, crashed, power lost)
// left behind of its own making, at the next start:
// - the partial file of a video being saved while it streamed: "<name>.mp4.navro.part" at the
//   top of the download folder (the `download_path` preference, else its default under the
//   Videos folder); a browser's "<name>.mp4.part" there is not the saver's and stays;
// - the post picker's scaled photos: "post-image-XXXXXX.jpg" in the picker's own temporary folder
//   "<application name>-XXXXXX" in the system's temporary folder, and that folder once empty;
// - the profile form's avatar pictures: "photo-<hex>.jpg" or ".png" and
// "preset-<hex>-avatar_<name>.webp" in
//   "avatar-presets" of the application's cache folder.
// Only regular files of exactly these names, last written before the running session began, are
// deleted; links are never followed or deleted, nothing below those folders is entered, and a
// folder in the shared temporary folder is entered only when this user owns it.
class LeftoverCleanup
{
public:
    struct Folders
    {
        std::optional<QString> downloads;
        std::optional<QString> temporary; // the system's temporary folder
        std::optional<QString> applicationCache;
        QString applicationName; // names the post picker's temporary folder
    };

    // The folders as the application uses them; reads the preference store (UI thread).
    static Folders folders(const platform::Preferences &preferences, const platform::Paths &paths);

    // Deletes the leftovers last written before `sessionStart`; gives the deleted paths. Touches
    // only the file system, so it may run on any thread.
    static QStringList removeLeftovers(const Folders &folders, const QDateTime &sessionStart);

    // The product's step: finds the folders from the registry's preferences and paths, then
    // removes the leftovers on a worker thread. Never fails.
    static void startInBackground(const QDateTime &sessionStart);
};

} // namespace navro
