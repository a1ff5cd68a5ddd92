/*
 * Loads a remote picture asynchronously and paints it with rounded corners, keeping a finished
 * pixmap for repeated paints. setUrl starts a new generation and enters Loading; the loader's
 * answer moves the widget to Loaded or Failed, and an answer from an older generation is dropped.
 * ensureRendered then turns the decoded image into a pixmap shared under a key, after which the
 * decoded image is released. When size, scale or radius changes later, the next paint finds the
 * pixmap unfit and asks for the image again, unless a matching pixmap is already shared.
 */
#include "app/ui/rounded_network_image.h"

#include "app/media/image_loader.h"
#include "app/ui/animation_driver.h"
#include "app/ui/icon_set.h"
#include "app/ui/motion_settings.h"
#include "app/ui/shimmer_effect.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>

namespace navro::ui {

namespace {

constexpr int fadeInMs = style::motionBaseMs;

bool finite(const std::optional<double> &v)
{
    return v && std::isfinite(*v);
}

// Passes the image, or a null image and the error text, to `done`. Arguments are taken by value
// because the coroutine can outlive the caller's frame, and the view is checked after the wait
// because it may have been destroyed meanwhile. Both callers drop the task, so a load error has to
// be caught here to reach them.
QCoro::Task<void> loadInto(QPointer<RoundedNetworkImage> view, quint64 generation, QUrl url,
    QSize decodeSize, bool useDisk,
    std::function<void(quint64, ImageLoader::SharedImage, QString)> done)
{
    ImageLoader::SharedImage image;
    QString error;
    try {
        image = co_await ImageLoader::instance().loadShared(url, decodeSize, useDisk);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!view)
        co_return;
    done(generation, std::move(image), std::move(error));
}

QPainterPath roundedOutline(const QSize &size, double radius)
{
    QPainterPath clip;
    clip.addRoundedRect(QRect(QPoint(), size), radius, radius);
    return clip;
}

// The picture fitted to `size` (logical pixels) and clipped to the rounded outline. It is scaled
// once by the image scaler and drawn unscaled, then the corners outside the outline are cleared:
// far cheaper than a smooth transformed draw through a rounded clip.
QPixmap renderPicture(const QImage &picture, const QSize &size, qreal dpr, double radius,
    RoundedNetworkImage::Fit fit)
{
    QPixmap rendered(size * dpr);
    rendered.setDevicePixelRatio(dpr);
    rendered.fill(Qt::transparent);
    QPainter r(&rendered);
    r.setRenderHint(QPainter::Antialiasing);
    const QSizeF source = picture.deviceIndependentSize();
    if (!source.isEmpty()) {
        // For a 100 x 50 widget and a 200 x 200 picture the ratios are 0.5 and 0.25. Cover takes
        // 0.5, drawing 100 x 100 from y = -25 with the overflow cut off; Contain takes 0.25,
        // drawing 50 x 50 from x = 25.
        const double sx = size.width() / source.width();
        const double sy = size.height() / source.height();
        const double scale
            = fit == RoundedNetworkImage::Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
        const QSizeF drawn = source * scale;
        const QRectF target((size.width() - drawn.width()) / 2,
            (size.height() - drawn.height()) / 2, drawn.width(), drawn.height());
        // Device pixels: at a ratio of 2, a 100 x 100 drawing is scaled to 200 x 200. The lower
        // bound keeps a very thin picture from rounding to zero width or height, which would give
        // a null image.
        const QSize pixels = (drawn * dpr).toSize().expandedTo(QSize(1, 1));
        QImage scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        r.drawImage(target.topLeft(), scaled);
        QPainterPath corners;
        corners.addRect(QRect(QPoint(), size));
        // Clear mode erases whatever the path covers, so the fill colour has no influence.
        r.setCompositionMode(QPainter::CompositionMode_Clear);
        r.fillPath(corners.subtracted(roundedOutline(size, radius)), ui::style::black(255));
    }
    r.end();
    return rendered;
}

} // namespace

// An explicit cache size wins even when it is 0, since only its presence is tested. Otherwise a
// width of 100 without a height gives 150 x 225, and no size at all gives 450 x 675.
QSize RoundedNetworkImage::decodeSizeFor(const Options &o)
{
    const int w
        = o.cacheWidth ? *o.cacheWidth : (finite(o.width) ? int(std::trunc(*o.width * 1.5)) : 450);
    const int h = o.cacheHeight
        ? *o.cacheHeight
        : (finite(o.height) ? int(std::trunc(*o.height * 1.5)) : int(std::trunc(w * 1.5)));
    return QSize(std::max(0, w), std::max(0, h));
}

RoundedNetworkImage::RoundedNetworkImage(
    const QString &url, const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_decodeSize(decodeSizeFor(options))
{
    if (finite(options.width))
        setFixedWidth(std::max(0, int(std::round(*options.width))));
    if (finite(options.height))
        setFixedHeight(std::max(0, int(std::round(*options.height))));
    if (options.shimmer)
        m_shimmer
            = new ShimmerEffect(this, style::shimmerBase, style::shimmerHighlight, options.radius);
    // Comes last because loading needs the decode size and the shimmer in place. Nothing can be
    // connected to stateChanged yet, so a creator who needs the first state must read state().
    setUrl(url);
}

RoundedNetworkImage::~RoundedNetworkImage()
{
    // The ticker's callback holds a plain pointer to this widget, so it must not outlive it.
    if (m_fadeTicker)
        AnimationDriver::instance().removeTicker(m_fadeTicker);
}

QSize RoundedNetworkImage::sizeHint() const
{
    return QSize(finite(m_options.width) ? int(*m_options.width) : 150,
        finite(m_options.height) ? int(*m_options.height) : 225);
}

void RoundedNetworkImage::setRadius(double radius)
{
    // The rendering follows at the next paint; the present one is shown until then.
    m_options.radius = radius;
    if (m_shimmer)
        m_shimmer->setRadius(radius);
    update();
}

void RoundedNetworkImage::setPlaceholderView(QWidget *view)
{
    // The earlier view is deleted, not handed back. setParent hides the new one, and layoutViews
    // shows it again if the state calls for it.
    delete m_placeholder;
    m_placeholder = view;
    if (view)
        view->setParent(this);
    layoutViews();
}

void RoundedNetworkImage::setErrorView(QWidget *view)
{
    delete m_errorView;
    m_errorView = view;
    if (view)
        view->setParent(this);
    layoutViews();
}

void RoundedNetworkImage::setUrl(const QString &url)
{
    m_url = url;
    ++m_generation;
    m_picture.reset();
    m_rendered.reset();
    m_requesting = false;
    m_requestFailed = false;
    m_error.clear();
    if (url.trimmed().isEmpty() || url == QLatin1String("null")) {
        m_error = QStringLiteral("No image URL");
        setState(State::Failed);
        return;
    }
    // Loading is set before start because a cached picture may arrive within that call, and its
    // Loaded state must not be overwritten.
    setState(State::Loading);
    start();
}

void RoundedNetworkImage::start()
{
    const QUrl url(m_url);
    QPointer<RoundedNetworkImage> self(this);
    auto done = [self](quint64 generation, ImageLoader::SharedImage image, QString error) {
        if (!self || generation != self->m_generation)
            return;
        if (!image) {
            self->m_error = error.isEmpty() ? QStringLiteral("Image load failed") : error;
            self->setState(State::Failed);
            return;
        }
        self->m_picture = std::move(image);
        self->m_loadedAt = AnimationDriver::instance().now();
        if (animationsEnabled() && !self->m_fadeTicker) {
            RoundedNetworkImage *me = self.data();
            me->m_fadeTicker = AnimationDriver::instance().addTicker(me, [me](qint64 now) {
                // The repaint is requested before the ticker goes, so the last frame is painted
                // with m_fadeTicker at 0 and therefore at full opacity.
                me->update();
                if (now - me->m_loadedAt >= fadeInMs) {
                    AnimationDriver::instance().removeTicker(me->m_fadeTicker);
                    me->m_fadeTicker = 0;
                }
            });
        }
        // Listeners run inside setState and may destroy this widget, hence the second check of
        // self.
        self->setState(State::Loaded);
        // A shown widget has its size: it renders now and lets the decoded image go, whether or
        // not it is in view. (One loaded before it is shown renders at its first paint.)
        if (self && self->isVisible())
            self->ensureRendered();
    };
    loadInto(self, m_generation, url, m_decodeSize, m_options.useDiskCache, done);
}

void RoundedNetworkImage::requestPicture()
{
    // A failed repeat request is remembered until setUrl, so paints do not ask again on every
    // frame.
    if (m_requesting || m_requestFailed || m_picture)
        return;
    m_requesting = true;
    QPointer<RoundedNetworkImage> self(this);
    // A picture from the memory cache comes back at once, inside this call (and its paint).
    auto waiting = std::make_shared<bool>(false);
    auto done = [self, waiting](quint64 generation, ImageLoader::SharedImage image, QString) {
        if (!self || generation != self->m_generation)
            return;
        self->m_requesting = false;
        if (!image) {
            // The present rendering stays, stretched; the picture is not asked for again.
            self->m_requestFailed = true;
            return;
        }
        self->m_picture = std::move(image);
        // While the call is still running, ensureRendered picks m_picture up itself; only a later
        // answer needs a repaint.
        if (*waiting)
            self->update();
    };
    loadInto(self, m_generation, QUrl(m_url), m_decodeSize, m_options.useDiskCache, done);
    *waiting = true;
}

// Holds every input that shapes the pixels. A new option that changes the rendering has to be
// added here, in Drawn and in renderedFits, or widgets would share wrong pixmaps.
QString RoundedNetworkImage::renderingKey() const
{
    return QStringLiteral("navro-picture-") + ImageLoader::memoryKey(QUrl(m_url), m_decodeSize)
        + QLatin1Char('-') + QString::number(width()) + QLatin1Char('x') + QString::number(height())
        + QLatin1Char('-') + QString::number(devicePixelRatioF()) + QLatin1Char('-')
        + QString::number(m_options.radius) + QLatin1Char('-')
        + QString::number(int(m_options.fit));
}

// The URL is not compared because setUrl drops the rendering, and the decode size is fixed at
// construction.
bool RoundedNetworkImage::renderedFits() const
{
    // Compared without building the key: a scrolling page paints every visible picture a frame.
    return m_rendered && m_renderedFor.size == size() && m_renderedFor.dpr == devicePixelRatioF()
        && m_renderedFor.radius == m_options.radius && m_renderedFor.fit == m_options.fit;
}

bool RoundedNetworkImage::ensureRendered()
{
    if (m_state != State::Loaded || width() <= 0 || height() <= 0)
        return false;
    if (renderedFits()) {
        m_picture.reset();
        return true;
    }
    const QString key = renderingKey();
    // Another widget showing this picture at this size may have rendered it already.
    SharedPixmaps::Handle rendering = SharedPixmaps::find(key);
    if (!rendering && !m_picture)
        requestPicture(); // may hand the picture over at once (from the memory cache)
    if (!rendering && m_picture) {
        const std::shared_ptr<const QImage> picture = m_picture;
        const QSize logical = size();
        const qreal dpr = devicePixelRatioF();
        const double radius = m_options.radius;
        const Fit fit = m_options.fit;
        rendering = SharedPixmaps::obtain(key, [&picture, logical, dpr, radius, fit] {
            return renderPicture(*picture, logical, dpr, radius, fit);
        });
    }
    // The image is still on its way or could not be had. An older m_rendered is left in place for
    // paintEvent to stretch.
    if (!rendering)
        return false;
    m_rendered = std::move(rendering);
    m_renderedFor = {size(), devicePixelRatioF(), m_options.radius, m_options.fit};
    m_picture.reset();
    return true;
}

void RoundedNetworkImage::setState(State state)
{
    m_state = state;
    layoutViews();
    update();
    emit stateChanged(state);
}

void RoundedNetworkImage::layoutViews()
{
    const bool loading = m_state == State::Loading;
    if (m_shimmer) {
        m_shimmer->setGeometry(rect());
        m_shimmer->setVisible(loading && !m_placeholder);
    }
    if (m_placeholder) {
        m_placeholder->setGeometry(rect());
        m_placeholder->setVisible(loading);
    }
    if (m_errorView) {
        m_errorView->setGeometry(rect());
        m_errorView->setVisible(m_state == State::Failed);
    }
}

void RoundedNetworkImage::resizeEvent(QResizeEvent *)
{
    layoutViews();
}

void RoundedNetworkImage::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The rounded outline is only built when something is drawn through it: a loaded picture
    // comes from its already rounded rendering, which a scrolling page paints on every frame.
    const auto outline = [this] {
        QPainterPath clip;
        clip.addRoundedRect(rect(), m_options.radius, m_options.radius);
        return clip;
    };
    switch (m_state) {
    case State::Loading:
        if (!m_placeholder && !m_shimmer)
            p.fillPath(outline(), style::imagePlaceholder);
        return;
    case State::Failed:
        if (!m_errorView) {
            p.setClipPath(outline());
            p.fillRect(rect(), style::brokenImageFill);
            IconSet::paint(p, QStringLiteral("broken_image"),
                QRectF((width() - 28) / 2.0, (height() - 28) / 2.0, 28, 28), style::whiteF(0.15));
        }
        return;
    case State::Loaded:
        break;
    }
    ensureRendered();
    // Runs from 0 to 1 over fadeInMs; without a ticker (animations off or fade finished) the
    // picture is opaque.
    const double t = m_fadeTicker
        ? std::clamp(double(AnimationDriver::instance().now() - m_loadedAt) / fadeInMs, 0.0, 1.0)
        : 1.0;
    // The placeholder colour lies under a translucent picture, so the picture fades in over it.
    if (t < 1.0 || !m_rendered)
        p.fillPath(outline(), style::imagePlaceholder);
    if (!m_rendered)
        return;
    p.setOpacity(t);
    if (renderedFits())
        p.drawPixmap(0, 0, *m_rendered);
    else
        p.drawPixmap(rect(), *m_rendered); // another size's, while the picture is asked for
}

} // namespace navro::ui
