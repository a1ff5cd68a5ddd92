#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace navro::platform {

class Paths;

// The suffix of a video the stream saver is still writing ("Film.mp4.navro.part"), renamed to
// the video's name once complete. It is the application's own: the partial downloads of other
// programs in the same folder (a browser's "Film.mp4.part") are never taken for the saver's, and
// never deleted as its leftovers.
inline const QString partialVideoSuffix = QStringLiteral(".navro.part");

// The videos this application saved: the absolute paths of the complete files the stream saver
// wrote into a download folder, kept as a JSON array in "saved_videos.json" of the application's
// support folder. The storage page measures and deletes only files on this list, so a file of the
// user's that merely has a video's name is never taken for one of ours. Every change replaces the
// file atomically, and one lock orders the changes made by this process (the saver writes on the
// UI thread, the storage page on a worker thread). A missing, unreadable or damaged list reads as
// empty: nothing is then taken for the application's.
class SavedVideoList
{
public:
    static constexpr char fileName[] = "saved_videos.json";

    // The application's list, in the support folder of `paths`; none when that folder is unknown.
    static std::optional<QString> filePathIn(const Paths &paths);

    explicit SavedVideoList(QString filePath)
        : m_filePath(std::move(filePath))
    { }
    QString filePath() const { return m_filePath; }

    // The listed paths, oldest first.
    QStringList videos() const;
    // Lists a path (once). False when the list could not be written.
    bool add(const QString &videoPath) const;
    // Takes the given paths off the list, and every listed path that no longer names a regular
    // file (gone, or replaced by a link or a folder).
    // False when the list could not be written.
    bool drop(const QStringList &videoPaths) const;

private:
    QString m_filePath;
};

} // namespace navro::platform
