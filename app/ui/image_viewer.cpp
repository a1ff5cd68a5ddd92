/*
 * Shows one picture over black, with zoom and pan. The constructor starts an asynchronous load
 * whose callbacks drive the spinner and then set either m_pixmap or m_failed, which decide what
 * paintEvent() draws. Wheel, native pinch, double click and drag all change m_transform, a uniform
 * scale plus an offset in widget pixels applied on top of the fitted picture. Its identity means
 * "not zoomed", and both toggling and dragging test for that.
 */
#include "app/ui/image_viewer.h"

#include "app/media/image_loader.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/window_buttons_overlap.h"

#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace navro::ui {

namespace {

// Relative to the fitted size, not to the picture's own pixels.
constexpr double minScale = 1.0;
constexpr double maxScale = 4.0;

// A disc with a cross. Keys and mouse both end in closeViewer(), and the ring radius of 22 is half
// the 44 px side, so the ring is round too.
class RoundCloseButton : public QWidget
{
public:
    explicit RoundCloseButton(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Close"));
        // A Tab stop (with the kit's ring); Enter or Space closes as a click does.
        KeyActivation::install(
            this, 22, [this] { closeViewer(); }, Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::shade);
        p.drawEllipse(rect());
        IconSet::paint(p, QStringLiteral("close"), QRectF(8, 8, 28, 28), ui::style::white(255));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The pressed widget keeps receiving the mouse, so a release may arrive from outside;
        // dragging off the button thus cancels the click.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        closeViewer();
    }

private:
    void closeViewer()
    {
        if (Navigator *nav = Navigator::of(this))
            nav->maybePop();
    }
};

// Parameters are taken by value so that they live in the coroutine's frame while it is suspended,
// after the constructor has returned.
QCoro::Task<void> loadViewerImage(QPointer<ImageViewer> viewer, QUrl url,
    std::function<void(qint64, qint64)> progress, std::function<void(QImage)> done)
{
    QImage image;
    try {
        image = co_await ImageLoader::instance().load(url, QSize(), false, progress);
    } catch (const std::exception &) {
        // A failed load is passed on as a null image, which the done callback turns into the
        // failure state.
        image = QImage();
    }
    // The viewer may have been closed during the load.
    if (viewer)
        done(std::move(image));
}

} // namespace

ImageViewer::ImageViewer(const QString &url, const QString &heroTag, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_heroTag(heroTag)
    , m_spinner(new LoadingSpinner(40, style::viewerSpinner, 3, this))
    , m_close(new RoundCloseButton(this))
{
    // Holds because paintEvent() first fills the whole widget with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Escape or Alt+Left closes the viewer, as its close button does.
    PageBackKeys::install(this);
    grabGesture(Qt::PinchGesture);
    auto *pill = new QLabel(QStringLiteral("Pinch to zoom"), this);
    pill->setTextFormat(Qt::PlainText);
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white;"
                                       " border-radius: %2px; padding: 6px 12px;"
                                       " font-size: %3px; }")
                            .arg(style::css(style::shade))
                            .arg(style::radiusPanel)
                            .arg(style::textSmall));
    // The pill is in no layout, so it needs its size before layoutChrome() can place it by its
    // right edge.
    pill->adjustSize();
    m_pill = pill;

    QPointer<ImageViewer> self(this);
    // Registered after m_pill is set, since layoutChrome() uses it.
    watchWindowButtons(this, [self] {
        if (self)
            self->layoutChrome();
    });
    auto progress = [self](qint64 received, qint64 total) {
        // Without a known total there is no fraction to show. 256 of 1024 bytes gives 0.25.
        if (self && total > 0)
            self->m_spinner->setValue(double(received) / double(total));
    };
    auto done = [self](QImage image) {
        if (!self)
            return;
        self->m_spinner->hide();
        if (image.isNull())
            self->m_failed = true;
        else
            self->m_pixmap = QPixmap::fromImage(image);
        self->update();
    };
    if (url.trimmed().isEmpty()) {
        m_failed = true;
        m_spinner->hide();
    } else {
        // Comes last because the coroutine runs inside this call up to its first suspension, and
        // its callbacks use the children made above.
        loadViewerImage(self, QUrl(url), progress, done);
    }
}

void ImageViewer::toggleZoom()
{
    // A tap at x = 100 gives the offset -100, and 2 * 100 - 100 is 100 again. Any other zoom,
    // including one from the wheel, goes back to the fitted view.
    if (m_transform.isIdentity()) {
        // The tapped point stays in place at twice the size.
        m_transform = QTransform(2, 0, 0, 2, -m_lastTap.x(), -m_lastTap.y());
    } else {
        m_transform = QTransform();
    }
    update();
}

void ImageViewer::setZoom(double scale, const QPointF &about)
{
    scale = std::clamp(scale, minScale, maxScale);
    // At the lower limit the offset is dropped as well, so a panned picture returns to the centre.
    if (scale <= minScale) {
        m_transform = QTransform();
        update();
        return;
    }
    // Keep the point under `about` in place.
    const QPointF content = m_transform.inverted().map(about);
    // Going from scale 2 with offset -100 to scale 3 about x = 100: the content point is (100 +
    // 100) / 2 = 100, the new offset 100 - 300 = -200, and 3 * 100 - 200 is 100 again. The inverse
    // exists because the scale is at least 1.
    m_transform = QTransform(
        scale, 0, 0, scale, about.x() - content.x() * scale, about.y() - content.y() * scale);
    update();
}

void ImageViewer::layoutChrome()
{
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    m_close->move(16, 16);
    // Below the window buttons while they float over this corner.
    const int pillTop = windowButtonsOverlap(this) > 0
        ? style::titleBarHeight + 8
        : 16 + (m_close->height() - m_pill->height()) / 2;
    m_pill->move(width() - 16 - m_pill->width(), pillTop);
}

void ImageViewer::resizeEvent(QResizeEvent *)
{
    layoutChrome();
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::black(255));
    if (m_failed) {
        const QColor colour = style::whiteF(0.5);
        QFont f = font();
        f.setPixelSize(style::textLarge);
        const int textHeight = QFontMetrics(f).height();
        // Icon, 16 px gap and text are centred as one block: with a height of 600 and 20 px text,
        // top is 250. m_transform is not applied here, so the message ignores zooming.
        const double top = (height() - 64 - 16 - textHeight) / 2.0;
        IconSet::paint(
            p, QStringLiteral("broken_image"), QRectF((width() - 64) / 2.0, top, 64, 64), colour);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, top + 64 + 16, width(), textHeight), Qt::AlignCenter,
            QStringLiteral("Failed to load image"));
        return;
    }
    // Still loading: only the background, with the spinner as a child widget above it.
    if (m_pixmap.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(m_transform);
    const QSizeF source = m_pixmap.deviceIndependentSize();
    // The smaller ratio makes the whole picture fit: 1000 x 500 in an 800 x 600 window takes 0.8
    // and leaves bands of 100 px above and below. Smaller pictures are enlarged.
    const double scale = std::min(width() / source.width(), height() / source.height());
    const QSizeF drawn = source * scale;
    p.drawPixmap(QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2,
                     drawn.width(), drawn.height()),
        m_pixmap, QRectF(QPointF(), m_pixmap.size()));
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Must come first, as toggleZoom() reads the remembered point.
    rememberTap(event->position());
    toggleZoom();
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_transform.isIdentity())
        return;
    // Measured from the previous move, not from the press, because each step is added to the
    // current offset. The offset is in widget pixels, so the picture follows the pointer at any
    // scale.
    const QPointF delta = event->position() - m_dragFrom;
    m_dragFrom = event->position();
    m_transform = QTransform(m_transform.m11(), 0, 0, m_transform.m22(),
        m_transform.dx() + delta.x(), m_transform.dy() + delta.y());
    update();
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120 units, so finer devices give fractional steps. Using a power
    // makes a step in and a step out cancel.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(currentScale() * std::pow(1.15, steps), event->position());
}

bool ImageViewer::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a relative change: 0.1 multiplies the current scale by 1.1.
            setZoom(currentScale() * (1.0 + gesture->value()), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace navro::ui
