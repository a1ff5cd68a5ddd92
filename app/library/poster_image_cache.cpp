#include "app/library/poster_image_cache.h"

#include "app/core/common/detached.h"
#include "app/media/image_loader.h"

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
    static PosterImageCache *cache = new PosterImageCache;
    return *cache;
}

PosterImageCache::PosterImageCache()
    : m_pixmaps(maxKilobytes)
{ }

QString PosterImageCache::keyOf(const QString &url, QSize size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
        + QLatin1Char(' ') + url;
}

const QPixmap *PosterImageCache::pixmap(const QString &url, QSize size, State *state)
{
    const auto say = [state](State s) {
        if (state)
            *state = s;
    };
    if (url.isEmpty() || url == QLatin1String("null")) {
        say(State::None);
        return nullptr;
    }
    const QString key = keyOf(url, size);
    if (const QPixmap *held = m_pixmaps.object(key)) {
        say(State::Loaded);
        return held;
    }
    if (m_failed.contains(key)) {
        say(State::Failed);
        return nullptr;
    }
    say(State::Loading);
    if (!m_loading.contains(key))
        start(url, size);
    return nullptr;
}

void PosterImageCache::start(const QString &url, QSize size)
{
    m_loading.insert(keyOf(url, size));
    detached(load(QPointer<PosterImageCache>(this), m_generation, url, size));
}

QCoro::Task<void> PosterImageCache::load(
    QPointer<PosterImageCache> self, quint64 generation, QString url, QSize size)
{
    const QString key = keyOf(url, size);
    QImage image;
    try {
        auto pending = ui::ImageLoader::instance().load(QUrl(url), size);
        image = co_await pending;
    } catch (const std::exception &) {
        image = QImage();
    }
    if (!self || generation != self->m_generation)
        co_return;
    self->m_loading.remove(key);
    if (image.isNull()) {
        if (self->m_failed.size() > maxFailures)
            self->m_failed.clear();
        self->m_failed.insert(key);
    } else {
        auto *pixmap = new QPixmap(QPixmap::fromImage(std::move(image)));
        const int kilobytes = int(std::max<qint64>(
            1, qint64(pixmap->width()) * pixmap->height() * pixmap->depth() / 8 / 1024));
        self->m_pixmaps.insert(key, pixmap, kilobytes);
    }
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
