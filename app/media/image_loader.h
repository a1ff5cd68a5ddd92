#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>

namespace navro::ui {

// A failed image load; the text names what failed (it may carry a cache database error).
class ImageLoadError : public std::runtime_error
{
public:
    explicit ImageLoadError(const QString &text)
        : std::runtime_error(text.toStdString())
    { }
    QString text() const { return QString::fromStdString(what()); }
};

// Loads network images: memory cache first (decoded images keyed by URL and decode size), then
// the disk store, then the network through the shared client (plain GET, no credentials, no
// cookies, 30 s for the whole exchange). Bytes are decoded at display size off the UI thread
// (QImageReader::setScaledSize); the caller turns the image into a pixmap on the UI thread. The
// disk copy of a download is written after the picture is handed back.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int networkDeadlineMs = 30000;

    static ImageLoader &instance();

    // The decoded image; throws ImageLoadError. A decode size dimension of 0 follows the other
    // one; (0, 0) keeps the picture's own size. useDiskCache false skips the disk store.
    QCoro::Task<QImage> load(QUrl url, QSize decodeSize, bool useDiskCache = true,
        std::function<void(qint64, qint64)> onProgress = {});

    // A decoded image shared by its holders.
    using SharedImage = std::shared_ptr<const QImage>;
    // The decoded image, shared: while anyone holds it, every load of the same URL and decode size
    // (shared or not) gets this same image, whatever the memory cache has dropped since, so the
    // widgets showing one picture hold one decoded copy between them. Throws ImageLoadError.
    QCoro::Task<SharedImage> loadShared(QUrl url, QSize decodeSize, bool useDiskCache = true);
    // The decoded images held through loadShared now, and their bytes (tests and benchmarks).
    int sharedImageCount() const;
    qint64 sharedImageBytes() const;

    // The key of a decoded image in the memory cache.
    static QString memoryKey(const QUrl &url, const QSize &decodeSize);
    // The size an image of sourceSize is decoded at for a requested decode size: it covers the
    // requested box keeping its aspect, never larger than the source.
    static QSize scaledSizeFor(const QSize &sourceSize, const QSize &decodeSize);
    // Decodes bytes at the decode size (any thread). Null image when they are not an image.
    static QImage decode(const QByteArray &bytes, const QSize &decodeSize);
    // The largest picture the disk store keeps; larger downloads are stored scaled down to fit.
    static constexpr QSize diskCacheLimit {1500, 1000};
    // What the disk store writes for downloaded bytes (any thread): the bytes themselves when the
    // picture fits diskCacheLimit, else the picture scaled to fit (aspect kept) and re-encoded.
    static QByteArray diskBytes(const QByteArray &bytes);

    // Counters for tests and benchmarks.
    int networkRequests() const { return m_networkRequests; }
    int diskHits() const { return m_diskHits; }

    struct InFlight; // a load in progress (internal)

private:
    ImageLoader() = default;
    QCoro::Task<QImage> fetch(QUrl url, QSize decodeSize, bool useDiskCache,
        std::function<void(qint64, qint64)> onProgress);
    static void storeOnDisk(const QString &urlText, const QByteArray &bytes);
    SharedImage share(const QString &key, const QImage &image);
    QHash<QString, std::shared_ptr<InFlight>> m_inFlight;
    QHash<QString, std::weak_ptr<const QImage>> m_shared;
    int m_networkRequests = 0;
    int m_diskHits = 0;
};

} // namespace navro::ui
