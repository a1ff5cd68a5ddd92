#include "app/media/image_loader.h"

#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/run_later.h"
#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/reply_wait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThreadPool>
#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace navro::ui {

namespace {

// The result of work done on the thread pool, handed back to the coroutine waiting on the UI
// thread. The hand-back goes through runLater: the coroutine resumes on the UI thread, on the
// loop's next turn or as the application object goes (after the pool's work has ended), so its
// frame never stays suspended when the application object goes while the work is in flight.
template<typename T> struct PoolState
{
    bool done = false;
    T value {};
    std::coroutine_handle<> waiter;
};

template<typename T> struct PoolAwaiter
{
    std::shared_ptr<PoolState<T>> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    T await_resume() { return std::move(state->value); }
};

// Only the UI thread reads or writes the state; the worker hands its value over.
template<typename T> PoolAwaiter<T> runInPool(std::function<T()> work)
{
    auto state = std::make_shared<PoolState<T>>();
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        // The application object is going and its pool with it: the work runs here.
        state->value = work();
        state->done = true;
        return PoolAwaiter<T> {state};
    }
    pool->start([state, work = std::move(work)]() {
        T value = work();
        runLater([state, value = std::move(value)]() mutable {
            state->value = std::move(value);
            state->done = true;
            if (auto waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        });
    });
    return PoolAwaiter<T> {state};
}

QImage decodeFile(const QString &path, const QSize &decodeSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return ImageLoader::decode(file.readAll(), decodeSize);
}

} // namespace

// One load in progress; later requests for the same picture and size wait for it.
struct ImageLoader::InFlight
{
    bool done = false;
    QImage image;
    QString error;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

// Holds a plain pointer: the awaiting coroutine keeps the load alive in a local of its own.
struct InFlightAwaiter
{
    ImageLoader::InFlight *flight;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) noexcept;
    void await_resume() const noexcept { }
};

} // namespace

ImageLoader &ImageLoader::instance()
{
    static ImageLoader *loader = new ImageLoader();
    return *loader;
}

QString ImageLoader::memoryKey(const QUrl &url, const QSize &decodeSize)
{
    return url.toString(QUrl::FullyEncoded)
        + QStringLiteral("#%1x%2").arg(decodeSize.width()).arg(decodeSize.height());
}

QSize ImageLoader::scaledSizeFor(const QSize &source, const QSize &decodeSize)
{
    if (source.isEmpty())
        return source;
    const int w = std::max(0, decodeSize.width());
    const int h = std::max(0, decodeSize.height());
    if (w == 0 && h == 0)
        return source;
    double scale = 1.0;
    if (w > 0 && h > 0)
        scale = std::max(double(w) / source.width(), double(h) / source.height());
    else if (w > 0)
        scale = double(w) / source.width();
    else
        scale = double(h) / source.height();
    scale = std::min(scale, 1.0);
    return QSize(
        std::max(1, qRound(source.width() * scale)), std::max(1, qRound(source.height() * scale)));
}

QImage ImageLoader::decode(const QByteArray &bytes, const QSize &decodeSize)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (source.isValid()) {
        const QSize scaled = scaledSizeFor(source, decodeSize);
        if (scaled != source)
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (!source.isValid() && (decodeSize.width() > 0 || decodeSize.height() > 0)) {
        const QSize scaled = scaledSizeFor(image.size(), decodeSize);
        if (scaled != image.size())
            image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool InFlightAwaiter::await_ready() const noexcept
{
    return flight->done;
}

void InFlightAwaiter::await_suspend(std::coroutine_handle<> h) noexcept
{
    flight->waiters.push_back(h);
}

QCoro::Task<QImage> ImageLoader::load(
    QUrl url, QSize decodeSize, bool useDiskCache, std::function<void(qint64, qint64)> onProgress)
{
    const QString key = memoryKey(url, decodeSize);
    ImageLoader &self = instance();
    if (const SharedImage held = self.m_shared.value(key).lock()) {
        const QImage image = *held;
        co_return image;
    }
    if (auto hit = cache::ImageMemoryCache::instance().find(key))
        co_return *hit;
    std::shared_ptr<InFlight> existing;
    if (!onProgress)
        existing = self.m_inFlight.value(key);
    if (existing) {
        co_await InFlightAwaiter {existing.get()};
        if (existing->image.isNull())
            throw ImageLoadError(existing->error);
        // A copy: QCoro 0.8 moves from a non-const lvalue handed to co_return, which would empty
        // the shared image for the waiters after this one.
        const QImage shared = existing->image;
        co_return shared;
    }
    auto flight = std::make_shared<InFlight>();
    if (!onProgress)
        self.m_inFlight.insert(key, flight);
    QImage image;
    QString error;
    try {
        auto fetching = self.fetch(url, decodeSize, useDiskCache, onProgress);
        image = co_await fetching;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    flight->image = image;
    flight->error = error;
    flight->done = true;
    if (self.m_inFlight.value(key) == flight)
        self.m_inFlight.remove(key);
    const auto waiters = std::exchange(flight->waiters, {});
    for (auto waiter : waiters)
        waiter.resume();
    if (image.isNull())
        throw ImageLoadError(error);
    co_return image;
}

QCoro::Task<ImageLoader::SharedImage> ImageLoader::loadShared(
    QUrl url, QSize decodeSize, bool useDiskCache)
{
    const QString key = memoryKey(url, decodeSize);
    if (SharedImage held = instance().m_shared.value(key).lock())
        co_return held;
    auto loading = instance().load(url, decodeSize, useDiskCache);
    const QImage image = co_await loading;
    co_return instance().share(key, image);
}

ImageLoader::SharedImage ImageLoader::share(const QString &key, const QImage &image)
{
    // Another load of the same picture may have finished first: its image is the shared one.
    if (SharedImage held = m_shared.value(key).lock())
        return held;
    SharedImage handle(new QImage(image), [key](const QImage *released) {
        // The loader lives as long as the process; a later image may hold the key by now.
        ImageLoader &self = instance();
        const auto found = self.m_shared.constFind(key);
        if (found != self.m_shared.cend() && found->expired())
            self.m_shared.remove(key);
        delete released;
    });
    m_shared.insert(key, handle);
    return handle;
}

int ImageLoader::sharedImageCount() const
{
    int held = 0;
    for (const auto &entry : m_shared)
        held += entry.expired() ? 0 : 1;
    return held;
}

qint64 ImageLoader::sharedImageBytes() const
{
    qint64 total = 0;
    for (const auto &entry : m_shared)
        if (const SharedImage held = entry.lock())
            total += held->sizeInBytes();
    return total;
}

QCoro::Task<QImage> ImageLoader::fetch(
    QUrl url, QSize decodeSize, bool useDiskCache, std::function<void(qint64, qint64)> onProgress)
{
    if (!url.isValid() || url.isRelative()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw ImageLoadError(QStringLiteral("Invalid image URL: ") + url.toString());
    const QString key = memoryKey(url, decodeSize);
    auto &memory = cache::ImageMemoryCache::instance();
    if (auto hit = memory.find(key))
        co_return *hit;

    const QString urlText = url.toString(QUrl::FullyEncoded);
    if (useDiskCache) {
        if (cache::ImageDiskStore *store = cache::ImageDiskStore::instance()) {
            if (auto path = store->lookup(urlText)) {
                const QString file = *path;
                // (The work is built apart from the co_await: GCC 12 mishandles captures there.)
                std::function<QImage()> work
                    = [file, decodeSize]() { return decodeFile(file, decodeSize); };
                auto decoding = runInPool<QImage>(std::move(work));
                QImage image = co_await decoding;
                if (!image.isNull()) {
                    ++instance().m_diskHits;
                    memory.insert(key, image);
                    co_return image;
                }
                if (auto *again = cache::ImageDiskStore::instance())
                    again->remove(urlText);
            }
        }
    }

    // No credentials of any kind go with an image request.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ++instance().m_networkRequests;
    // Deleted once read, unless its client deleted it first (the deadline ends it in any case).
    const QPointer<QNetworkReply> reply = net::sharedHttpClient().get(request);
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    net::applyDeadline(reply, std::chrono::milliseconds(networkDeadlineMs));
    net::applyBodyLimit(reply, net::imageAnswerLimit);
    if (onProgress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, onProgress);
    co_await net::untilFinished(reply);
    if (!reply)
        throw ImageLoadError(QStringLiteral("Image request failed: Operation canceled"));
    net::HttpResponse response;
    try {
        response = net::takeResponse(reply);
    } catch (const net::HttpError &e) {
        throw ImageLoadError(QStringLiteral("Image request failed: ") + e.message());
    }
    if (response.statusCode != 200)
        throw ImageLoadError(QStringLiteral("Image request failed: HTTP %1 %2")
                                 .arg(response.statusCode)
                                 .arg(response.reasonPhrase));
    const QByteArray bytes = response.body;
    // (The work is built apart from the co_await: GCC 12 mishandles captures there.)
    std::function<QImage()> work
        = [bytes, decodeSize]() { return ImageLoader::decode(bytes, decodeSize); };
    auto decoding = runInPool<QImage>(std::move(work));
    QImage image = co_await decoding;
    if (image.isNull())
        throw ImageLoadError(QStringLiteral("Not an image: ") + urlText);
    memory.insert(key, image);
    if (useDiskCache)
        storeOnDisk(urlText, bytes);
    co_return image;
}

void ImageLoader::storeOnDisk(const QString &urlText, const QByteArray &bytes)
{
    // Written after the picture is handed over, so showing it never waits for the disk.
    cache::ImageDiskStore *store = cache::ImageDiskStore::instance();
    if (!store)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return; // the application object is going
    const QString target = store->filePathFor(urlText);
    pool->start([urlText, bytes, target]() {
        const QByteArray stored = ImageLoader::diskBytes(bytes);
        QSaveFile file(target);
        if (stored.isEmpty() || !file.open(QIODevice::WriteOnly))
            return;
        file.write(stored);
        if (!file.commit())
            return;
        const qint64 length = stored.size();
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [urlText, length]() {
                if (auto *again = cache::ImageDiskStore::instance())
                    again->record(urlText, length, QDateTime());
            },
            Qt::QueuedConnection);
    });
}

QByteArray ImageLoader::diskBytes(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    const QSize size = reader.size();
    if (!size.isValid()
        || (size.width() <= diskCacheLimit.width() && size.height() <= diskCacheLimit.height()))
        return bytes;
    reader.setScaledSize(size.scaled(diskCacheLimit, Qt::KeepAspectRatio));
    const QImage scaled = reader.read();
    if (scaled.isNull())
        return {};
    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    // JPEG keeps photos small; pictures with transparency stay PNG.
    if (!scaled.save(&target, scaled.hasAlphaChannel() ? "PNG" : "JPG", 90))
        return {};
    return encoded;
}

} // namespace navro::ui
