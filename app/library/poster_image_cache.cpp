/*
 * Keeps pictures already cropped, scaled and rounded, so that painting them is a plain copy. A
 * paint calls pixmap, which answers at once from the held, failed or loading keys, or queues a
 * load and returns null. When the load ends, its key moves from the loading set to the pixmaps or
 * the failures, and `loaded` tells the views to paint again. clear raises the generation, which
 * makes loads begun earlier drop their result.
 */
#include "app/library/poster_image_cache.h"

#include "app/core/common/detached.h"
#include "app/media/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace navro::library {

namespace {

// 80 MB of pixmaps: a few screens of posters at full-HD size.
constexpr int maxKilobytes = 80 * 1024;
constexpr int maxFailures = 2000;

} // namespace

PosterImageCache &PosterImageCache::instance()
{
    // Never deleted, so its pixmaps are not destroyed during static destruction, after the
    // application object is gone.
    static PosterImageCache *cache = new PosterImageCache;
    return *cache;
}

PosterImageCache::PosterImageCache()
    : m_pixmaps(maxKilobytes)
{ }

QString PosterImageCache::keyOf(const QString &url, QSize size, double radius)
{
    // A 220 by 250 picture with radius 16 gets a key starting "220x250r16 ". The same url at
    // another size or radius is an entry of its own, with its own load and failure.
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
        + QLatin1Char('r') + QString::number(radius) + QLatin1Char(' ') + url;
}

QImage PosterImageCache::shaped(const QImage &decoded, QSize size, double radius)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    if (radius > 0)
        p.setClipPath(clip);
    // Cropped to fill, keeping the picture's aspect.
    const double scale = std::max(
        double(size.width()) / decoded.width(), double(size.height()) / decoded.height());
    // The larger ratio is used so that the box is covered both ways. A 400 by 300 picture in a 200
    // by 300 box has ratios 0.5 and 1: the scale is 1, and the source is the middle 200 by 300,
    // starting at x 100.
    const QSizeF shown(size.width() / scale, size.height() / scale);
    const QRectF source(
        QPointF((decoded.width() - shown.width()) / 2.0, (decoded.height() - shown.height()) / 2.0),
        shown);
    p.drawImage(QRectF(QPointF(0, 0), size), decoded, source);
    p.end();
    return out;
}

// The returned pixmap belongs to the cache and may be deleted by a later insert or clear, so draw
// it at once and do not keep the pointer.
const QPixmap *PosterImageCache::pixmap(const QString &url, QSize size, State *state, double radius)
{
    const auto say = [state](State s) {
        if (state)
            *state = s;
    };
    if (url.isEmpty() || url == QLatin1String("null")) {
        say(State::None);
        return nullptr;
    }
    const QString key = keyOf(url, size, radius);
    if (const QPixmap *held = m_pixmaps.object(key)) {
        say(State::Loaded);
        return held;
    }
    // A failed key is not tried again until the failures are emptied, else each repaint would
    // start another load.
    if (m_failed.contains(key)) {
        say(State::Failed);
        return nullptr;
    }
    say(State::Loading);
    if (!m_loading.contains(key))
        start(url, size, radius);
    return nullptr;
}

void PosterImageCache::start(const QString &url, QSize size, double radius)
{
    // Marked before the call is queued, so another paint in the meantime does not start a second
    // load.
    m_loading.insert(keyOf(url, size, radius));
    // Started once the paint that asked has ended: a look-up in the disk store is not the paint's
    // business.
    QPointer<PosterImageCache> self(this);
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [self, generation, url, size, radius] {
            if (self && generation == self->m_generation)
                detached(load(self, generation, url, size, radius));
        },
        Qt::QueuedConnection);
}

// Static and with parameters by value: the coroutine owns copies of what it needs while suspended,
// and reaches the cache only through the guarded pointer.
QCoro::Task<void> PosterImageCache::load(
    QPointer<PosterImageCache> self, quint64 generation, QString url, QSize size, double radius)
{
    const QString key = keyOf(url, size, radius);
    QImage image;
    try {
        auto pending = ui::ImageLoader::instance().load(QUrl(url), size);
        image = co_await pending;
    } catch (const std::exception &) {
        image = QImage();
    }
    // After a clear, the same key may already be marked by a newer load; leaving here keeps that
    // mark in place.
    if (!self || generation != self->m_generation)
        co_return;
    self->m_loading.remove(key);
    if (image.isNull()) {
        // Tested before the insert, so the set can reach 2001 keys; the next failure empties it
        // and leaves one. The forgotten urls may then be tried again.
        if (self->m_failed.size() > maxFailures)
            self->m_failed.clear();
        self->m_failed.insert(key);
    } else {
        auto *pixmap = new QPixmap(QPixmap::fromImage(shaped(image, size, radius)));
        // The cost is in kilobytes like the cache's limit: 220 by 250 at 32 bits is 220000 bytes,
        // so 214. At least 1, so that tiny pictures count too.
        const int kilobytes = int(std::max<qint64>(
            1, qint64(pixmap->width()) * pixmap->height() * pixmap->depth() / 8 / 1024));
        self->m_pixmaps.insert(key, pixmap, kilobytes);
    }
    // Sent after a failure as well, so that views can replace the loading placeholder.
    emit self->loaded(url);
}

void PosterImageCache::clear()
{
    ++m_generation;
    m_pixmaps.clear();
    m_loading.clear();
    m_failed.clear();
}

} // namespace navro::library
