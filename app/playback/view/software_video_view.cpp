/*
 * Draws video on the CPU: libmpv renders into a pixel buffer the widget owns, and paintEvent()
 * copies that image to the screen. An update reaches onUpdateRequested(), which marks the frame
 * stale and asks for a repaint; the next paint renders it and then tells the host. The render
 * context lasts until detach() or destruction, whichever comes first, and without it the view
 * paints black. m_frame only wraps the memory of m_pixels, so the two must be replaced together.
 */
#include "app/playback/view/software_video_view.h"

#include "app/playback/view/render_context.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <cstdlib>

namespace navro::playback {

namespace {

constexpr qsizetype kRowAlignment = 64;

} // namespace

// The pixels come from std::aligned_alloc, which pairs with std::free and not with delete.
void SoftwareVideoView::FreeBuffer::operator()(uchar *data) const
{
    std::free(data);
}

SoftwareVideoView::SoftwareVideoView(QWidget *parent, const NavroVideoViewHost &host)
    : QWidget(parent)
    , m_host(host)
{
    // Every pixel is painted from the frame (or black): nothing under it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    mpv_render_param params[] {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_render = makeRenderContext(m_host, params, this);
    if (!m_render)
        return;
    // Queued, as the OpenGL view reports it once shown: the player learns of its view after
    // making it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // detach() may have freed the context between queueing and running this call.
            if (m_render)
                m_host.renderContextReady(m_host.context, true);
        },
        Qt::QueuedConnection);
}

SoftwareVideoView::~SoftwareVideoView()
{
    freeRenderContext();
}

// The context is freed while m_attached is still true, so the host gets one last "not ready";
// after that the destructor finds no context and stays silent. The image goes before the pixels it
// points to.
void SoftwareVideoView::detach()
{
    freeRenderContext();
    m_attached = false;
    m_frame = QImage();
    m_pixels.reset();
    update();
}

void SoftwareVideoView::freeRenderContext()
{
    if (!m_render)
        return;
    // Returns only when the callback is not running; a queued update dies with the view.
    m_host.api->renderContextSetUpdateCallback(m_render, nullptr, nullptr);
    m_host.api->renderContextFree(m_render);
    m_render = nullptr;
    if (m_attached)
        m_host.renderContextReady(m_host.context, false);
}

void SoftwareVideoView::onUpdateRequested()
{
    if (m_render && (m_host.api->renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME)) {
        // Two flags because they end separately: m_frameStale asks for rendering, m_frameWaiting
        // for a report to the host. A resize renders again without reporting a new frame.
        m_frameWaiting = true;
        m_frameStale = true;
        update();
    }
}

void SoftwareVideoView::renderFrame()
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * ratio).toSize();
    if (size.isEmpty())
        return;
    if (m_frame.size() != size) {
        // Rounds a row up to whole 64-byte steps: 1366 pixels take 5464 bytes and get a stride of
        // 5504. The total is then also a multiple of the alignment, as std::aligned_alloc expects.
        const qsizetype stride
            = (qsizetype(size.width()) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
        // This frees the old pixels while m_frame still points at them, so both paths below
        // replace m_frame before it is used again.
        m_pixels.reset(static_cast<uchar *>(
            std::aligned_alloc(kRowAlignment, std::size_t(stride) * std::size_t(size.height()))));
        if (!m_pixels) {
            m_frame = QImage();
            return;
        }
        m_frame = QImage(m_pixels.get(), size.width(), size.height(), stride,
            QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(ratio);
    }
    int pixelSize[2] {size.width(), size.height()};
    // Blue, green, red, alpha in memory: the image's own layout, opaque.
    char format[] = "bgra";
    std::size_t stride = std::size_t(m_frame.bytesPerLine());
    mpv_render_param params[] {
        {MPV_RENDER_PARAM_SW_SIZE, pixelSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_pixels.get()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // A failed render shows black instead of old or uninitialised pixels, and isn't tried again
    // until the next update or size change.
    if (m_host.api->renderContextRender(m_render, params) < 0)
        m_frame.fill(Qt::black);
    m_frameStale = false;
}

void SoftwareVideoView::paintEvent(QPaintEvent *event)
{
    if (m_render
        && (m_frameStale || m_frame.size() != (QSizeF(size()) * devicePixelRatioF()).toSize()))
        renderFrame();
    QPainter painter(this);
    if (!m_render || m_frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The source rectangle is in image pixels, the target in widget units: at ratio 1.5, a 100x40
    // area at (10, 20) reads 150x60 pixels from (15, 30).
    painter.drawImage(event->rect(), m_frame,
        QRectF(QPointF(event->rect().topLeft()) * m_frame.devicePixelRatio(),
            QSizeF(event->rect().size()) * m_frame.devicePixelRatio()));
    // Reported only after drawing; several updates before one paint count as a single frame.
    if (m_frameWaiting) {
        m_frameWaiting = false;
        m_host.frameRendered(m_host.context);
    }
}

} // namespace navro::playback
