#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace navro::platform {
class Preferences;
}

namespace navro {

// Saves the direct video stream the player opens into the download folder while it plays, when
// the user turned that on (download_while_streaming stored as true, download_path set). The
// bytes go to "<name>" + platform::partialVideoSuffix as they arrive, renamed to the name once
// complete; an existing complete file is never replaced, a leftover partial file never blocks a
// save, and a playlist answer is not saved. A stream may be of any size the disk can take: the
// download stops (and its partial file goes) when its announced length, or what it has written,
// would leave less than diskReserve free in the folder. start() returns an owner token;
// cancel(token) stops only that download. Every video saved whole is put on the list of saved
// videos (platform::SavedVideoList), which is what the storage page measures and clears; a failed
// or cancelled save is not.
class StreamDownloadService : public QObject
{
    Q_OBJECT
public:
    // Free bytes of the folder's disk (tests give their own).
    using FreeSpaceProbe = std::function<qint64(const QString &folder)>;
    // What a save always leaves free on the disk.
    static constexpr qint64 diskReserve = 64 * 1024 * 1024;
    // Free space is read again each time this many more bytes were written.
    static constexpr qint64 freeSpaceCheckBytes = 4 * 1024 * 1024;

    static StreamDownloadService &instance();

    // `store` null: the registry's preferences. `client` null: the shared HTTP client. `probe`
    // empty: the disk's own figure.
    void setDependencies(
        platform::Preferences *store, QNetworkAccessManager *client, FreeSpaceProbe probe = {});
    // The file of the list of saved videos; empty: the application's, in the registry's support
    // folder.
    void setSavedVideoList(const QString &listFile) { m_savedListFile = listFile; }

    // 0 when nothing was started (saving off, no folder, the file exists, a bad name or folder).
    quint64 start(const QString &url, const QString &fileName);
    // Stops the download of that token and deletes its partial file; other tokens: nothing.
    void cancel(quint64 token);
    bool isRunning(quint64 token) const { return m_downloads.contains(token); }

    // The file name of a title: the nine characters < > : " / \ | ? * become "_", then the name
    // is made safe (no control characters, no trailing dots or spaces, no reserved device name,
    // at most 120 characters), then "_E<n>" for an episode and ".mp4".
    static QString fileNameFor(const QString &title, std::optional<qint64> episodeNumber);
    // folder/name when it lies inside the folder, else none.
    static std::optional<QString> targetPath(const QString &folder, const QString &fileName);
    // For the absolute path of a video this service saved (a complete ".mp4" file, a regular file
    // directly in the download folder once links are resolved): its canonical path; else none.
    std::optional<QString> savedVideoPath(const QString &path) const;

signals:
    // The download of `token` ended: saved (complete file renamed) or not.
    void finished(quint64 token, bool saved, const QString &path);

private:
    struct Download
    {
        QPointer<QNetworkReply> reply;
        QFile *file = nullptr;
        QString path;
        bool checkedStart = false;
        // Bytes that may still be written before free space is read again.
        qint64 allowance = 0;
    };
    StreamDownloadService();
    qint64 freeSpace(const QString &folder) const;
    // Whether `more` bytes fit (reading free space again when the allowance is used up).
    bool fits(Download &download, qint64 more) const;
    void onHeaders(quint64 token);
    void onReadyRead(quint64 token);
    void onFinished(quint64 token);
    void abandon(quint64 token);
    // Puts a complete video on the list of saved videos.
    void recordSaved(const QString &path) const;
    platform::Preferences *m_store = nullptr;
    QPointer<QNetworkAccessManager> m_client;
    FreeSpaceProbe m_freeSpace;
    QString m_savedListFile;
    QHash<quint64, Download> m_downloads;
    quint64 m_nextToken = 1;
};

} // namespace navro
