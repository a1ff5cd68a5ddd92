#include "app/leftover_cleanup.h"

#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/saved_video_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace navro {

namespace {

// The characters a temporary file or folder name's XXXXXX is replaced with.
const QString kTemporaryName = QStringLiteral("[A-Za-z0-9]{6}");

bool ownedByThisUser(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    Q_UNUSED(info);
    return true; // the temporary folder is the user's own
#endif
}

// The regular files directly in `folder` whose whole name matches `name` and that were last
// written before `sessionStart`: links, folders and special files are left out.
QFileInfoList oldFiles(
    const QString &folder, const QRegularExpression &name, const QDateTime &sessionStart)
{
    QFileInfoList found;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || entry.isJunction() || !entry.isFile())
            continue;
        if (!name.match(entry.fileName()).hasMatch())
            continue;
        if (entry.lastModified() >= sessionStart)
            continue; // written by the running session
        found.append(entry);
    }
    return found;
}

void removeFiles(const QFileInfoList &files, QStringList &removed)
{
    for (const QFileInfo &file : files) {
        if (QFile::remove(file.filePath()))
            removed.append(file.filePath());
    }
}

// The folder's canonical path, as the code that writes there resolves it; nothing when there is
// no such folder.
std::optional<QString> existingFolder(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    const QFileInfo info(*path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return std::nullopt;
    return canonical;
}

} // namespace

LeftoverCleanup::Folders LeftoverCleanup::folders(
    const platform::Preferences &preferences, const platform::Paths &paths)
{
    Folders folders;
    const std::optional<QString> stored = preferences.getString(QStringLiteral("download_path"));
    // The saver writes only into a stored download folder, so only that one can hold its leftovers.
    if (stored && !stored->isEmpty())
        folders.downloads = stored;
    // The post picker's folder is a QTemporaryDir with the default name, in QDir::tempPath().
    folders.temporary = QDir::tempPath();
    folders.applicationCache = paths.applicationTemporaryDir();
    folders.applicationName = QCoreApplication::applicationName();
    return folders;
}

QStringList LeftoverCleanup::removeLeftovers(const Folders &folders, const QDateTime &sessionStart)
{
    QStringList removed;

    // The saver writes "<title>[_E<n>].mp4.navro.part" and renames it when the video is complete.
    if (const std::optional<QString> downloads = existingFolder(folders.downloads)) {
        static const QRegularExpression partial(QStringLiteral("^.+\\.mp4")
                + QRegularExpression::escape(platform::partialVideoSuffix) + QLatin1Char('$'),
            QRegularExpression::DotMatchesEverythingOption);
        removeFiles(oldFiles(*downloads, partial, sessionStart), removed);
    }

    const std::optional<QString> temporary = existingFolder(folders.temporary);
    if (temporary && !folders.applicationName.isEmpty()) {
        const QRegularExpression pickerFolder(QStringLiteral("^")
            + QRegularExpression::escape(folders.applicationName) + QLatin1Char('-')
            + kTemporaryName + QLatin1Char('$'));
        static const QRegularExpression picture(
            QStringLiteral("^post-image-") + kTemporaryName + QStringLiteral("\\.jpg$"));
        const QFileInfoList entries = QDir(*temporary)
                                          .entryInfoList(QDir::Dirs | QDir::Hidden
                                                  | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                              QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink() || entry.isJunction() || !entry.isDir()
                || !pickerFolder.match(entry.fileName()).hasMatch() || !ownedByThisUser(entry))
                continue;
            // Read before anything in it is deleted, which makes the folder look new.
            const bool folderIsOld = entry.lastModified() < sessionStart;
            const qsizetype before = removed.size();
            removeFiles(oldFiles(entry.filePath(), picture, sessionStart), removed);
            // Emptied here and not the running session's: the folder goes too (rmdir only removes
            // an empty folder).
            if (folderIsOld && removed.size() > before && QDir(*temporary).rmdir(entry.fileName()))
                removed.append(entry.filePath());
        }
    }

    if (const std::optional<QString> cache = existingFolder(folders.applicationCache)) {
        // The folder itself must not be a link out of the cache.
        const QFileInfo avatars(QDir(*cache).filePath(QStringLiteral("avatar-presets")));
        if (avatars.isDir() && !avatars.isSymLink() && !avatars.isJunction()) {
            static const QRegularExpression avatar(
                QStringLiteral("^(photo-[0-9a-f]{1,16}\\.(jpg|png)"
                               "|preset-[0-9a-f]{1,16}-avatar_[a-z]{1,16}\\.webp)$"));
            removeFiles(oldFiles(avatars.filePath(), avatar, sessionStart), removed);
        }
    }
    return removed;
}

void LeftoverCleanup::startInBackground(const QDateTime &sessionStart)
{
    Folders found;
    try {
        const platform::PluginRegistry &registry = platform::registry();
        found = folders(registry.preferences(), registry.paths());
    } catch (...) {
        return; // no preferences or paths: nothing is known to be ours
    }
    QThreadPool::globalInstance()->start([found, sessionStart] {
        try {
            removeLeftovers(found, sessionStart);
        } catch (...) {
            // What could not be removed stays for the next start.
        }
    });
}

} // namespace navro
