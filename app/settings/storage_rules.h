#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro::settings {

// The storage rules of the settings screen, apart from its widgets. The functions that walk
// folders touch the file system and are meant for a worker thread.

// A byte count as shown: below 1 "0.0 MB"; otherwise divided by 1024 while it is at least 1024
// (B, KB, MB, GB, TB) with one decimal (1536: "1.5 KB", 1023: "1023.0 B", 5 GiB: "5.0 GB").
QString formatByteSize(qint64 bytes);

// The default download folder on Windows: USERPROFILE + "\Videos\navro", or "C:\navro" without
// a (non-empty) USERPROFILE.
QString windowsDefaultDownloadFolder(const std::optional<QString> &userProfile);

// Whether `path` is `folder` or lies inside it (separators of either kind, "." and ".." resolved,
// letter case ignored where the file system ignores it).
bool liesUnder(const QString &path, const QString &folder);

// Whether a stored download folder is to be replaced by the default: when none is stored, or,
// for a folder the user did not pick, when it lies under one of the user's own folders that a
// synchronising or document folder replaces (Documents, OneDrive: where earlier defaults were
// put). A folder the user picked stays wherever it is, and a path that only names such a folder
// elsewhere (D:\Media\Documents\Clips) stays.
bool shouldReplaceDownloadFolder(const std::optional<QString> &stored,
    const QStringList &replacedFolders, bool pickedByUser = false);

// Why "Clear Downloads" must not run in `folder`, or none: it is missing, a link or junction, a
// drive or file-system root, the home folder or a system folder.
std::optional<QString> clearDownloadsRefusal(
    const QString &folder, const QString &homeFolder, const QStringList &systemFolders);
// The system folders of this platform ("C:\Windows", "C:\Program Files", ... on Windows; /usr,
// /etc, ... elsewhere).
QStringList systemFolders();

// The files the player's saver writes into the download folder: "<name>.mp4" and, while it writes
// or after an interrupted save, "<name>.mp4.navro.part".
bool isSavedVideoName(const QString &fileName);
// The saved videos at the top of `folder`: its regular files (never a link or junction) with a
// saved video's name whose path in the folder is on `savedVideos` (the list of the videos the
// player saved, platform::SavedVideoList). Any other file, whatever its name, is the user's.
QFileInfoList savedVideosIn(const QString &folder, const QStringList &savedVideos);

// The total length of the files under `folder` (its whole tree, never following links or
// junctions; entries whose path contains one of `excludeNames` are skipped). 0 for a folder that
// is missing or a link; what was summed so far when a listing fails part way.
qint64 directorySize(const QString &folder, const QStringList &excludeNames = {});
// The total length of the saved videos at the top of `folder` (see savedVideosIn).
qint64 savedVideosSize(const QString &folder, const QStringList &savedVideos);

// What a clear did: how many files it deleted and how many of those it should have deleted stay.
struct ClearOutcome
{
    int deleted = 0;
    int remaining = 0;
    bool ok() const { return remaining == 0; }
};
// Deletes the saved videos at the top of `folder` (see savedVideosIn) and adds their paths to
// `deleted`; never enters sub-folders, never deletes or follows a link or junction, leaves every
// other file.
ClearOutcome deleteSavedVideos(
    const QString &folder, const QStringList &savedVideos, QStringList *deleted = nullptr);
// Deletes everything inside `folder` (the folder stays): sub-folders are emptied and removed, a
// link or junction is removed as a link and never entered. Failures of single entries are counted
// in `remaining`.
ClearOutcome deleteFolderContents(const QString &folder);

} // namespace navro::settings
