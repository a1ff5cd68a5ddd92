/*
 * Answers the settings screen's questions about the download folder, measures what folders hold
 * and deletes from them, keeping no state between calls. Path questions share one comparison of
 * normalised text, which never touches the disk; the refusal check resolves its paths on disk
 * first and then uses that comparison. Measuring and deleting come in two kinds: a recursive walk
 * of a whole tree, and a pass over a folder's top level that takes only listed saved videos. The
 * refusal check has to come before a clear, because the deleting functions only test that the
 * folder exists, is a directory and is no link.
 */
#include "app/settings/storage_rules.h"

#include "app/platform/saved_video_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace navro::settings {

namespace {

bool isLink(const QFileInfo &info)
{
    // Junctions need their own test because isSymbolicLink does not report them. A .lnk shortcut
    // counts as neither, so it is measured and deleted as an ordinary file.
    return info.isSymbolicLink() || info.isJunction();
}

// A path in one form: forward slashes, "." and ".." resolved, no trailing slash (but for a root).
QString normalized(const QString &path)
{
    // Either separator, on every system (a stored Windows path is compared here too).
    QString clean = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The size checks keep the slash of "/" and "C:/", where it is part of the root's name.
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/'))
        && !(clean.size() == 3 && clean.at(1) == QLatin1Char(':')))
        clean.chop(1);
    return clean;
}

bool isWindowsStyle(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    return drive.match(path).hasMatch() || path.startsWith(QLatin1String("\\\\"));
}

Qt::CaseSensitivity caseFor(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    Q_UNUSED(a);
    Q_UNUSED(b);
    return Qt::CaseInsensitive;
#else
    // One drive-letter path is enough to ignore case for the pair, so "C:/Media" and "c:/media"
    // match even on a system with case-sensitive names.
    return isWindowsStyle(a) || isWindowsStyle(b) ? Qt::CaseInsensitive : Qt::CaseSensitive;
#endif
}

// Adds to the caller's running total, so the sum survives a sub-folder that cannot be listed. An
// excluded folder is skipped with its whole tree, as the walk never descends into it.
void sizeOf(const QString &folder, const QStringList &excludeNames, qint64 &total)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        bool excluded = false;
        for (const QString &name : excludeNames) {
            if (path.contains(name)) {
                excluded = true;
                break;
            }
        }
        if (excluded || isLink(entry))
            continue;
        if (entry.isDir())
            sizeOf(path, excludeNames, total);
        else if (entry.isFile())
            total += entry.size();
    }
}

// Works depth first, because rmdir removes only an empty folder. Folders count as entries too: if
// the file in a/b/file cannot be deleted, the file, b and a each add one to `remaining`.
void removeContents(const QString &folder, ClearOutcome &outcome)
{
    // Hidden and system entries must be listed: one left unseen would stay on disk and make the
    // rmdir of its folder fail.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        bool removed = false;
        // The link test comes before isDir, which is also true for a link to a folder and would
        // send the walk into the target.
        if (isLink(entry)) {
            // The link goes; what it points to is never entered.
            removed = QFile::remove(path) || QDir().rmdir(path);
        } else if (entry.isDir()) {
            removeContents(path, outcome);
            removed = QDir().rmdir(path);
        } else {
            removed = QFile::remove(path);
        }
        if (removed)
            ++outcome.deleted;
        else
            ++outcome.remaining;
    }
}

} // namespace

QString formatByteSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0.0 MB");
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    // The unit stops at TB, the last of the table, so 5120 TB is shown as "5120.0 TB" and the
    // index never passes 4.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString windowsDefaultDownloadFolder(const std::optional<QString> &userProfile)
{
    if (!userProfile || userProfile->isEmpty())
        return QStringLiteral("C:\\navro");
    return *userProfile + QStringLiteral("\\Videos\\navro");
}

bool liesUnder(const QString &path, const QString &folder)
{
    if (path.trimmed().isEmpty() || folder.trimmed().isEmpty())
        return false;
    const QString p = normalized(path);
    const QString f = normalized(folder);
    const Qt::CaseSensitivity cs = caseFor(p, f);
    if (p.compare(f, cs) == 0)
        return true;
    // The closing slash makes the match end at a folder boundary: "/data/videos2" is not under
    // "/data/videos". A root already ends in one and must not get a second.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix, cs);
}

bool shouldReplaceDownloadFolder(
    const std::optional<QString> &stored, const QStringList &replacedFolders, bool pickedByUser)
{
    // Tested before `pickedByUser`, so an empty stored path is replaced even when it is marked as
    // picked.
    if (!stored || stored->trimmed().isEmpty())
        return true;
    if (pickedByUser)
        return false;
    for (const QString &folder : replacedFolders) {
        if (liesUnder(*stored, folder))
            return true;
    }
    return false;
}

std::optional<QString> clearDownloadsRefusal(
    const QString &folder, const QString &homeFolder, const QStringList &systemFolders)
{
    const QFileInfo info(folder);
    // exists() follows links, so a link whose target is gone is reported here as missing, not as a
    // link.
    if (folder.trimmed().isEmpty() || !info.exists())
        return QStringLiteral("the download folder does not exist");
    if (isLink(info))
        return QStringLiteral("the download folder is a link");
    if (!info.isDir())
        return QStringLiteral("the download folder is not a folder");
    // Resolves links among the parent folders, so the checks below compare real locations. The
    // link test above must use the unresolved path, since a canonical path is no longer a link.
    const QString canonical = info.canonicalFilePath();
    if (QDir(canonical).isRoot())
        return QStringLiteral("the download folder is a drive root");
    const QString home = QFileInfo(homeFolder).canonicalFilePath();
    // One direction only: the home folder and its parents are refused, while a folder inside home,
    // such as its Videos/navro, passes.
    if (!home.isEmpty() && liesUnder(home, canonical))
        return QStringLiteral("the download folder holds the home folder");
    for (const QString &system : systemFolders) {
        const QString systemCanonical = QFileInfo(system).canonicalFilePath();
        // Both directions count: a folder inside a system folder is refused, and so is one that
        // contains a system folder.
        if (!systemCanonical.isEmpty()
            && (liesUnder(canonical, systemCanonical) || liesUnder(systemCanonical, canonical)))
            return QStringLiteral("the download folder is a system folder");
    }
    return std::nullopt;
}

QStringList systemFolders()
{
#ifdef Q_OS_WIN
    QStringList folders;
    for (const char *name :
        {"SystemRoot", "ProgramFiles", "ProgramFiles(x86)", "ProgramData", "ProgramW6432"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            folders.append(value);
    }
    // Used only when none of the variables is set, so that the refusal check still has folders to
    // compare with.
    if (folders.isEmpty())
        folders = {QStringLiteral("C:/Windows"), QStringLiteral("C:/Program Files")};
    return folders;
#else
    return {QStringLiteral("/usr"), QStringLiteral("/etc"), QStringLiteral("/bin"),
        QStringLiteral("/sbin"), QStringLiteral("/lib"), QStringLiteral("/lib64"),
        QStringLiteral("/boot"), QStringLiteral("/sys"), QStringLiteral("/proc"),
        QStringLiteral("/dev"), QStringLiteral("/var"), QStringLiteral("/opt"),
        QStringLiteral("/root"), QStringLiteral("/srv"), QStringLiteral("/run")};
#endif
}

bool isSavedVideoName(const QString &fileName)
{
    // Letter case counts: "clip.MP4" is not taken for a saved video.
    return fileName.endsWith(QLatin1String(".mp4"))
        || fileName.endsWith(QStringLiteral(".mp4") + platform::partialVideoSuffix);
}

qint64 directorySize(const QString &folder, const QStringList &excludeNames)
{
    const QFileInfo info(folder);
    // The starting folder is checked here because sizeOf tests only the entries it finds inside.
    if (!info.exists() || isLink(info) || !info.isDir())
        return 0;
    qint64 total = 0;
    sizeOf(info.absoluteFilePath(), excludeNames, total);
    return total;
}

QFileInfoList savedVideosIn(const QString &folder, const QStringList &savedVideos)
{
    const QFileInfo info(folder);
    if (savedVideos.isEmpty() || !info.exists() || isLink(info) || !info.isDir())
        return {};
    // The saver lists a video under its folder's canonical path.
    const QDir canonical(info.canonicalFilePath());
    // Entries are matched by exact text, letter case included, after cleanPath; the set drops
    // duplicates and avoids a search of the list for each file.
    QSet<QString> listed;
    for (const QString &path : savedVideos)
        listed.insert(QDir::cleanPath(path));
    QFileInfoList videos;
    const QFileInfoList entries
        = canonical.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (!isLink(entry) && entry.isFile() && isSavedVideoName(entry.fileName())
            && listed.contains(canonical.filePath(entry.fileName())))
            videos.append(entry);
    }
    return videos;
}

qint64 savedVideosSize(const QString &folder, const QStringList &savedVideos)
{
    qint64 total = 0;
    for (const QFileInfo &video : savedVideosIn(folder, savedVideos))
        total += video.size();
    return total;
}

ClearOutcome deleteSavedVideos(
    const QString &folder, const QStringList &savedVideos, QStringList *deleted)
{
    ClearOutcome outcome;
    for (const QFileInfo &video : savedVideosIn(folder, savedVideos)) {
        const QString path = video.absoluteFilePath();
        // A file that vanished since the listing also fails here and counts as remaining.
        if (QFile::remove(path)) {
            ++outcome.deleted;
            if (deleted)
                deleted->append(path);
        } else {
            ++outcome.remaining;
        }
    }
    return outcome;
}

ClearOutcome deleteFolderContents(const QString &folder)
{
    ClearOutcome outcome;
    const QFileInfo info(folder);
    // A missing folder or a link gives zero counts, for which ok() is true.
    if (!info.exists() || isLink(info) || !info.isDir())
        return outcome;
    removeContents(info.absoluteFilePath(), outcome);
    return outcome;
}

} // namespace navro::settings
