#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace navro::cache {

// The disk store of downloaded images: the files live in the folder "libCachedImageData" and an
// SQLite index "libCachedImageData.db" beside it (in the application's support folder) records
// each URL's file, size, expiry and last use. The index is used from the UI thread only; the file
// bytes are read and written by the image loader's workers. Any database error asks for the
// cache repair of the next start (markCacheRepairNeeded) and the store then behaves as empty.
class ImageDiskStore
{
public:
    static constexpr const char *databaseName = "libCachedImageData.db";
    static constexpr const char *folderName = "libCachedImageData";
    static constexpr int defaultMaxObjects = 400;
    static constexpr int defaultStaleDays = 30;

    // The application's store (in the registry's application support folder); nullptr when that
    // folder is unknown or the index cannot be opened.
    static ImageDiskStore *instance();
    // Tests and benchmarks: replaces (or clears with nullptr) the application's store.
    static void setInstance(std::unique_ptr<ImageDiskStore> store);

    // A store whose index and files live in folder.
    explicit ImageDiskStore(const QString &folder, int maxObjects = defaultMaxObjects);
    ~ImageDiskStore();
    ImageDiskStore(const ImageDiskStore &) = delete;
    ImageDiskStore &operator=(const ImageDiskStore &) = delete;

    bool isOpen() const;
    // The absolute path of the stored file of url, when present and not expired; records the use.
    std::optional<QString> lookup(const QString &url);
    // Where the file of url is (to be) written.
    QString filePathFor(const QString &url) const;
    // Records a file written at filePathFor(url); prunes the least recently used beyond the limit.
    void record(const QString &url, qint64 length, const QDateTime &validTill);
    void remove(const QString &url);
    int count();
    // The folder the stored files are in.
    QString filesFolder() const;
    // Forgets every stored file: the index is emptied (the caller then deletes the files, which no
    // lookup finds any more).
    void clearIndex();
    QString databasePath() const;
    // The clock of last uses and expiry, in milliseconds since the epoch (the system clock unless
    // a test sets its own).
    void setClock(std::function<qint64()> now);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace navro::cache
