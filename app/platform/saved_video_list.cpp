/*
 * Keeps a JSON array of video paths on disk and no copy in memory. Each public operation on the
 * list takes one process-wide lock and reads the file afresh; add() and drop() then write the
 * whole list back if it changed. An unreadable file stops both before they write.
 */
#include "app/platform/saved_video_list.h"

#include "app/core/common/log.h"
#include "app/platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>

namespace navro::platform {

namespace {

constexpr const char *logPrefix = "[Saved videos] ";

// Shared by all SavedVideoList objects, since several may name the same file. It does not hold off
// other processes.
QMutex &listLock()
{
    static QMutex lock;
    return lock;
}

// None when the list exists but cannot be read now (held open by another program): it is then
// not rewritten, which would drop every video it names.
std::optional<QStringList> readList(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly)) {
        log(logPrefix, QStringLiteral("cannot read the list of saved videos"));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList videos;
    // Content that does not parse gives an empty array. Items that are not text become empty
    // strings and are skipped, and of duplicates the first stays.
    for (const QJsonValue &value : document.array()) {
        const QString path = value.toString();
        if (!path.isEmpty() && !videos.contains(path))
            videos.append(path);
    }
    return videos;
}

bool writeList(const QString &filePath, const QStringList &videos)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(
            QJsonDocument(QJsonArray::fromStringList(videos)).toJson(QJsonDocument::Compact));
        // A failed open and a failed commit both fall through to the one log line below; the old
        // list stays in place either way.
        if (file.commit())
            return true;
    }
    log(logPrefix, QStringLiteral("cannot write the list of saved videos"));
    return false;
}

} // namespace

std::optional<QString> SavedVideoList::filePathIn(const Paths &paths)
{
    const std::optional<QString> support = paths.applicationSupportDir();
    if (!support || support->isEmpty())
        return std::nullopt;
    return QDir(*support).filePath(QString::fromLatin1(fileName));
}

QStringList SavedVideoList::videos() const
{
    QMutexLocker locker(&listLock());
    // An unreadable list looks empty to this caller; add() and drop() keep the two cases apart.
    return readList(m_filePath).value_or(QStringList());
}

bool SavedVideoList::add(const QString &videoPath) const
{
    // Held across both the read and the write: otherwise two threads could read the same list and
    // the later write would lose the other's video. The helpers take no lock, as this mutex cannot
    // be locked twice by one thread.
    QMutexLocker locker(&listLock());
    std::optional<QStringList> videos = readList(m_filePath);
    if (!videos)
        return false;
    if (videos->contains(videoPath))
        return true;
    videos->append(videoPath);
    return writeList(m_filePath, *videos);
}

bool SavedVideoList::drop(const QStringList &videoPaths) const
{
    QMutexLocker locker(&listLock());
    const std::optional<QStringList> read = readList(m_filePath);
    if (!read)
        return false;
    const QStringList &listed = *read;
    // Also prunes entries that are no longer regular files: with a, b and c listed, b deleted from
    // disk and a passed in, only c stays.
    QStringList kept;
    for (const QString &path : listed) {
        // Whatever took the place of a saved video (a link, a folder) is not one of ours.
        const QFileInfo info(path);
        // isFile() follows links, so a link to a file would pass without the separate link test.
        if (!videoPaths.contains(path) && !info.isSymLink() && !info.isJunction() && info.isFile())
            kept.append(path);
    }
    // The order is kept, so equal lists mean nothing was dropped and the file need not be
    // rewritten.
    if (kept == listed)
        return true;
    return writeList(m_filePath, kept);
}

} // namespace navro::platform
