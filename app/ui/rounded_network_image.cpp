#include "app/ui/rounded_network_image.h"

#include "app/media/image_loader.h"
#include "app/ui/animation_driver.h"
#include "app/ui/icon_set.h"
#include "app/ui/motion_settings.h"
#include "app/ui/shimmer_effect.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QUrl>
#include <cmath>

namespace navro::ui {

namespace {

constexpr int fadeInMs = style::motionBaseMs;

bool finite(const std::optional<double> &v)
{
    return v && std::isfinite(*v);
}

QCoro::Task<void> loadInto(QPointer<RoundedNetworkImage> view, quint64 generation, QUrl url,
    QSize decodeSize, bool useDisk, std::function<void(quint64, QImage, QString)> done)
{
    QImage image;
    QString error;
    try {
        image = co_await ImageLoader::instance().load(url, decodeSize, useDisk);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!view)
        co_return;
    done(generation, std::move(image), std::move(error));
}

} // namespace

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
    setUrl(url);
}

RoundedNetworkImage::~RoundedNetworkImage()
{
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
    m_options.radius = radius;
    m_rendered = QPixmap();
    if (m_shimmer)
        m_shimmer->setRadius(radius);
    update();
}

void RoundedNetworkImage::setPlaceholderView(QWidget *view)
{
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
    m_pixmap = QPixmap();
    m_rendered = QPixmap();
    m_error.clear();
    if (url.trimmed().isEmpty() || url == QLatin1String("null")) {
        m_error = QStringLiteral("No image URL");
        setState(State::Failed);
        return;
    }
    setState(State::Loading);
    start();
}

void RoundedNetworkImage::start()
{
    const QUrl url(m_url);
    QPointer<RoundedNetworkImage> self(this);
    auto done = [self](quint64 generation, QImage image, QString error) {
        if (!self || generation != self->m_generation)
            return;
        if (image.isNull()) {
            self->m_error = error.isEmpty() ? QStringLiteral("Image load failed") : error;
            self->setState(State::Failed);
            return;
        }
        self->m_pixmap = QPixmap::fromImage(image);
        self->m_rendered = QPixmap();
        self->m_loadedAt = AnimationDriver::instance().now();
        if (animationsEnabled() && !self->m_fadeTicker) {
            RoundedNetworkImage *me = self.data();
            me->m_fadeTicker = AnimationDriver::instance().addTicker(me, [me](qint64 now) {
                me->update();
                if (now - me->m_loadedAt >= fadeInMs) {
                    AnimationDriver::instance().removeTicker(me->m_fadeTicker);
                    me->m_fadeTicker = 0;
                }
            });
        }
        self->setState(State::Loaded);
    };
    loadInto(self, m_generation, url, m_decodeSize, m_options.useDiskCache, done);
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
    const double t = m_fadeTicker
        ? std::clamp(double(AnimationDriver::instance().now() - m_loadedAt) / fadeInMs, 0.0, 1.0)
        : 1.0;
    const qreal dpr = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.size() != size() * dpr) {
        // Fitted and clipped once per picture and size, shared by every view showing it.
        const QString key = QStringLiteral("navro-picture-%1-%2x%3-%4-%5-%6")
                                .arg(ImageLoader::memoryKey(QUrl(m_url), m_decodeSize))
                                .arg(width())
                                .arg(height())
                                .arg(dpr)
                                .arg(m_options.radius)
                                .arg(int(m_options.fit));
        if (!QPixmapCache::find(key, &m_rendered)) {
            m_rendered = QPixmap(size() * dpr);
            m_rendered.setDevicePixelRatio(dpr);
            m_rendered.fill(Qt::transparent);
            QPainter r(&m_rendered);
            r.setRenderHint(QPainter::Antialiasing);
            const QSizeF source = m_pixmap.deviceIndependentSize();
            if (!source.isEmpty()) {
                const double sx = width() / source.width();
                const double sy = height() / source.height();
                const double scale
                    = m_options.fit == Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
                const QSizeF drawn = source * scale;
                const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2,
                    drawn.width(), drawn.height());
                // Scaled once by the image scaler and drawn unscaled, then the corners outside
                // the rounded outline are cleared: far cheaper than a smooth transformed draw
                // through a rounded clip.
                const QSize pixels = (drawn * dpr).toSize().expandedTo(QSize(1, 1));
                QImage scaled = m_pixmap.toImage().scaled(
                    pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                scaled.setDevicePixelRatio(dpr);
                r.drawImage(target.topLeft(), scaled);
                QPainterPath corners;
                corners.addRect(rect());
                r.setCompositionMode(QPainter::CompositionMode_Clear);
                r.fillPath(corners.subtracted(outline()), Qt::black);
            }
            r.end();
            QPixmapCache::insert(key, m_rendered);
        }
    }
    if (t < 1.0)
        p.fillPath(outline(), style::imagePlaceholder);
    p.setOpacity(t);
    p.drawPixmap(0, 0, m_rendered);
}

} // namespace navro::ui
