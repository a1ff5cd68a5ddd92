/*
 * Resolves a stored path to a URL and hands it to a child RoundedNetworkImage, which does the
 * loading and painting, while this code supplies the views shown before and instead of the
 * picture. Each new path replaces that child, so the default grey boxes live and die with it,
 * whereas views given by the caller are moved back here first. The child's failure signal is also
 * checked for cache database errors.
 */
#include "app/ui/resolved_image.h"

#include "app/core/cache/cache_recovery.h"
#include "app/media/media_url.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace navro::ui {

namespace {

// The grey box behind the loading spinner and the fallback.
class GreyBox : public QWidget
{
public:
    GreyBox(double radius, bool fallback, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_fallback(fallback)
    { }

protected:
    // Centres icon and label as one block. At height 50 there is no label, so a 24 px icon starts
    // at (50 - 24) / 2 = 13; above 60 the label appears, and from 100 up the icon is 40 px and the
    // font 12 px.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), m_radius, m_radius);
        p.fillPath(clip, style::resolvedImageFill);
        if (!m_fallback)
            return;
        const QColor colour = style::white(138);
        const int h = height();
        const int icon = h >= 100 ? 40 : 24;
        const bool text = h > 60;
        QFont f = font();
        f.setPixelSize(h >= 100 ? 12 : 10);
        // The 8 is the gap between icon and label: it counts towards the block's height here and
        // is taken off again for the label's rectangle.
        const int textHeight = text ? QFontMetrics(f).height() + 8 : 0;
        const double top = (h - icon - textHeight) / 2.0;
        IconSet::paint(
            p, QStringLiteral("movie"), QRectF((width() - icon) / 2.0, top, icon, icon), colour);
        if (text) {
            p.setFont(f);
            p.setPen(colour);
            p.drawText(QRectF(0, top + icon + 8, width(), textHeight - 8), Qt::AlignCenter,
                QStringLiteral("No Image"));
        }
    }

private:
    double m_radius;
    bool m_fallback;
};

bool finite(const std::optional<double> &v)
{
    return v && std::isfinite(*v);
}

} // namespace

// Twice the size, cut to whole pixels, then clamped: 100 x 20 gives 200 x 64 (40 is raised), and a
// width of 500 gives 800. A height that is absent or not finite gives 0 instead of a default.
QSize ResolvedImage::decodeSizeFor(
    const std::optional<double> &width, const std::optional<double> &height)
{
    const int w = finite(width) ? std::clamp(int(std::trunc(2 * *width)), 64, 800) : 800;
    const int h = finite(height) ? std::clamp(int(std::trunc(2 * *height)), 64, 1200) : 0;
    return QSize(w, h);
}

// One match anywhere in the text is enough; letter case counts.
bool ResolvedImage::isCacheDatabaseErrorText(const QString &text)
{
    return text.contains(QLatin1String("SQLITE_READONLY")) || text.contains(QLatin1String("1032"))
        || text.contains(QLatin1String("attempt to write a readonly database"));
}

ResolvedImage::ResolvedImage(const QString &path, const Options &options, QWidget *parent,
    QWidget *loadingView, QWidget *fallbackView)
    : QWidget(parent)
    , m_options(options)
    , m_customLoading(loadingView)
    , m_customFallback(fallbackView)
{
    if (finite(options.width))
        setFixedWidth(std::max(0, int(std::round(*options.width))));
    if (finite(options.height))
        setFixedHeight(std::max(0, int(std::round(*options.height))));
    if (m_customLoading)
        m_customLoading->hide();
    if (m_customFallback)
        m_customFallback->hide();
    setPath(path);
}

QWidget *ResolvedImage::makeLoadingBox()
{
    if (m_customLoading)
        return m_customLoading;
    auto *box = new GreyBox(m_options.radius, false, nullptr);
    auto *spinner = new LoadingSpinner(24, style::accent, 2, box);
    auto place
        = [box, spinner]() { spinner->move((box->width() - 24) / 2, (box->height() - 24) / 2); };
    place();
    // Keep the spinner centred as the box is resized.
    struct Centre : QObject
    {
        std::function<void()> fn;
        // Returns false so the box still handles its own resize. The filter is a child of the box
        // and goes away with it.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize)
                fn();
            return false;
        }
    };
    auto *centre = new Centre;
    centre->setParent(box);
    centre->fn = place;
    box->installEventFilter(centre);
    return box;
}

QWidget *ResolvedImage::makeFallbackBox()
{
    if (m_customFallback)
        return m_customFallback;
    return new GreyBox(m_options.radius, true, nullptr);
}

void ResolvedImage::setPath(const QString &path)
{
    // Testing m_image too lets the constructor's first call through even when the path is empty
    // and so equals the initial m_path.
    if (m_image && path == m_path)
        return;
    m_path = path;
    m_url = resolveMediaUrl(path, m_options.kind);
    if (m_image) {
        // Custom views belong to the caller's ResolvedImage: take them back before deleting.
        if (m_customLoading)
            m_customLoading->setParent(this);
        if (m_customFallback)
            m_customFallback->setParent(this);
        delete m_image;
        m_image = nullptr;
    }
    RoundedNetworkImage::Options o;
    o.width = m_options.width;
    o.height = m_options.height;
    o.radius = m_options.radius;
    o.fit = m_options.fit;
    const QSize decode = decodeSizeFor(m_options.width, m_options.height);
    o.cacheWidth = decode.width();
    o.cacheHeight = decode.height();
    m_image = new RoundedNetworkImage(QString(), o, this);
    m_image->setPlaceholderView(makeLoadingBox());
    m_image->setErrorView(makeFallbackBox());
    // Connected before setUrl, which can report failure within the call. The child's constructor
    // has already failed on its empty URL, but nothing was listening then.
    connect(m_image, &RoundedNetworkImage::stateChanged, this,
        [this](RoundedNetworkImage::State state) {
            if (state == RoundedNetworkImage::State::Failed
                && isCacheDatabaseErrorText(m_image->lastError()))
                navro::markCacheRepairNeeded();
        });
    // Without a resolved URL the empty string makes the child fail at once, which brings up the
    // fallback view.
    m_image->setUrl(m_url.value_or(QString()));
    m_image->setGeometry(rect());
    m_image->show();
}

bool ResolvedImage::isShowingFallback() const
{
    return m_image && m_image->state() == RoundedNetworkImage::State::Failed;
}

void ResolvedImage::resizeEvent(QResizeEvent *)
{
    if (m_image)
        m_image->setGeometry(rect());
}

} // namespace navro::ui
