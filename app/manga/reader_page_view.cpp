/*
 * Loads, fits, zooms and paints one page picture. ensureLoaded or retry leads to load, which
 * starts a coroutine; its result comes back through adoptImage and setState, and setState shows
 * the spinner or failure box and reports the change. load and release raise m_generation, and a
 * result with an older number is dropped. pictureRect turns image, zoom and pan into the painted
 * area, and clampPan must run after a change to one of those or to the size.
 */
#include "app/manga/reader_page_view.h"

#include "app/manga/manga_style.h"
#include "app/manga/reader_page_failure_box.h"
#include "app/media/image_loader.h"
#include "app/ui/loading_spinner.h"

#include <QCoro/QCoroTask>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace navro {

namespace ms = manga::style;

namespace {

// Parameters are taken by value because they must survive the wait in the coroutine. The QPointer
// turns null if the page is deleted meanwhile, and then the result is dropped. A std::exception
// counts as a failed load.
QCoro::Task<void> loadPicture(QPointer<ReaderPageView> view, quint64 generation, QUrl url,
    QSize decodeSize, std::function<void(ReaderPageView *, quint64, const QImage &, bool)> done)
{
    QImage image;
    bool ok = false;
    try {
        image = co_await ui::ImageLoader::instance().load(url, decodeSize);
        ok = !image.isNull();
    } catch (const std::exception &) {
        ok = false;
    }
    if (view)
        done(view.data(), generation, image, ok);
}

} // namespace

ReaderPageView::ReaderPageView(int pageNumber, QString imageUrl, Fit fit, QWidget *parent)
    : QWidget(parent)
    , m_pageNumber(pageNumber)
    , m_url(imageUrl)
    , m_urlText(std::move(imageUrl))
    , m_fit(fit)
    , m_spinner(new ui::LoadingSpinner(fit == Fit::inside ? 28 : 36, ms::accent, 3, this))
{
    setMouseTracking(true);
    m_spinner->hide();
    if (m_fit == Fit::width)
        setFixedHeight(ms::readerWebtoonPlaceholderHeight);
}

// Sets the side the fit depends on and leaves the other 0: for 800 x 600 at ratio 1.5, {0, 900}
// inside and {1200, 0} for width. qMax keeps an empty area from giving 0 on both.
QSize ReaderPageView::decodeSizeFor(Fit fit, const QSize &area, qreal dpr)
{
    if (fit == Fit::inside)
        return {0, qMax(1, qRound(area.height() * dpr))};
    return {qMax(1, qRound(area.width() * dpr)), 0};
}

QSize ReaderPageView::wantedDecodeSize() const
{
    return decodeSizeFor(m_fit, size(), devicePixelRatioF());
}

void ReaderPageView::ensureLoaded()
{
    // A failed page stays failed here; retry is the way out.
    if (m_state == State::loading || m_state == State::loaded || m_state == State::failed)
        return;
    load();
}

void ReaderPageView::retry()
{
    // Set directly, so no idle signal goes out; load then moves on to loading.
    m_state = State::idle;
    load();
}

void ReaderPageView::release()
{
    if (m_state != State::loaded && m_state != State::loading)
        return;
    // Makes a load still under way land as outdated. The height is left alone, so the webtoon
    // strip does not shift.
    ++m_generation;
    m_image = QImage();
    m_loadedFor = QSize();
    setState(State::idle);
}

void ReaderPageView::load()
{
    const quint64 generation = ++m_generation;
    // Keep the picture on show while a sharper one for a new size loads.
    if (m_image.isNull())
        setState(State::loading);
    // A relative address such as page1.png has no scheme and fails at once.
    if (m_urlText.isEmpty() || !m_url.isValid() || m_url.scheme().isEmpty()) {
        setState(State::failed);
        return;
    }
    const QSize decode = wantedDecodeSize();
    // Recorded before the task starts: resizeEvent compares against it, also when adoptImage
    // changes the height.
    m_loadedFor = decode;
    auto done = [](ReaderPageView *view, quint64 gen, const QImage &image, bool ok) {
        if (gen != view->m_generation)
            return;
        if (ok)
            view->adoptImage(image);
        else if (view->m_image.isNull())
            view->setState(State::failed);
    };
    auto task = loadPicture(QPointer<ReaderPageView>(this), generation, m_url, decode, done);
    Q_UNUSED(task);
}

void ReaderPageView::adoptImage(const QImage &image)
{
    const qreal dpr = devicePixelRatioF();
    QImage shown = image;
    if (m_fit == Fit::inside) {
        // A page wider than the area (a spread) is brought inside once, here, not every frame.
        const QSize area = size() * dpr;
        if (shown.width() > area.width() && area.width() > 0)
            shown = shown.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_image = std::move(shown);
    m_imageDpr = dpr;
    clampPan();
    // The page takes the picture's proportions: 800 wide with a 1600 x 2400 picture gives 1200.
    if (m_fit == Fit::width && m_image.width() > 0)
        setFixedHeight(qMax(1, qRound(double(width()) * m_image.height() / m_image.width())));
    setState(State::loaded);
    update();
}

void ReaderPageView::setState(State state)
{
    const bool changedState = state != m_state;
    m_state = state;
    m_spinner->setVisible(state == State::loading);
    if (state == State::failed && !m_failure) {
        m_failure = new ReaderPageFailureBox(
            m_pageNumber, [this] { retry(); }, this);
        m_failure->setMouseTracking(true);
        if (m_fit == Fit::width)
            setFixedHeight(ms::readerFailureBoxHeight);
    } else if (state != State::failed && m_failure) {
        // Retry is clicked inside this box, so it is deleted after the click has been handled.
        m_failure->deleteLater();
        m_failure->hide();
        m_failure = nullptr;
        // For loaded, adoptImage has already set the height.
        if (m_fit == Fit::width && state != State::loaded)
            setFixedHeight(ms::readerWebtoonPlaceholderHeight);
    }
    if (m_failure)
        m_failure->show();
    layoutChildren();
    if (changedState)
        emit stateChanged(state);
}

void ReaderPageView::layoutChildren()
{
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    if (m_failure) {
        // Leaves 16 px free at each side, up to 420 wide: a 400 px page gives 368.
        const int w = qMin(width() - 32, 420);
        m_failure->setGeometry((width() - w) / 2, (height() - ms::readerFailureBoxHeight) / 2, w,
            ms::readerFailureBoxHeight);
    }
}

void ReaderPageView::resizeEvent(QResizeEvent *)
{
    layoutChildren();
    if (m_fit == Fit::width && !m_image.isNull() && m_image.width() > 0)
        setFixedHeight(qMax(1, qRound(double(width()) * m_image.height() / m_image.width())));
    // A new size wants a picture decoded for it (the memory cache usually has it).
    if ((m_state == State::loaded || m_state == State::loading) && m_loadedFor.isValid()) {
        const QSize wanted = wantedDecodeSize();
        // Compares the side that was decoded for, with a slack of 2 device pixels. At ratio 2,
        // going from 800 to 801 px differs by 2 and keeps the picture; 802 differs by 4 and
        // reloads.
        const int along = m_fit == Fit::inside ? wanted.height() - m_loadedFor.height()
                                               : wanted.width() - m_loadedFor.width();
        if (std::abs(along) > 2)
            load();
    }
    clampPan();
}

QRectF ReaderPageView::pictureRect() const
{
    if (m_image.isNull())
        return {};
    // Inside, a picture that fits and matches one side within 2 px is shown at its own size.
    // Otherwise it is scaled: 450 x 600 in an 800 x 700 page becomes 525 x 700.
    const QSizeF logical = QSizeF(m_image.size()) / m_imageDpr;
    QSizeF shown = logical;
    if (m_fit == Fit::width) {
        shown = QSizeF(width(), height());
    } else if (logical.width() > width() + 0.5 || logical.height() > height() + 0.5
        || (std::abs(logical.height() - height()) > 2 && std::abs(logical.width() - width()) > 2)) {
        shown = logical.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    }
    QRectF rect(QPointF(0, 0), shown);
    rect.moveCenter(QRectF(this->rect()).center());
    if (m_zoom != 1.0) {
        const QPointF centre = rect.center();
        rect.setSize(rect.size() * m_zoom);
        rect.moveCenter(centre + m_pan);
    }
    return rect;
}

void ReaderPageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    const QRectF target = pictureRect();
    if (target.size() == QSizeF(m_image.size()) / m_imageDpr) {
        p.drawImage(target, m_image);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image, QRectF(m_image.rect()));
    }
}

void ReaderPageView::setZoom(double scale, const QPointF &about)
{
    if (m_fit != Fit::inside)
        return;
    const double next = std::clamp(scale, 1.0, ms::readerMaxZoom);
    if (next == m_zoom)
        return;
    // Keep the point under `about` in place.
    const QPointF centre = QRectF(rect()).center();
    // A pointer 100 right of centre, going from 1 to 2 with no pan, gives a pan of -100: the point
    // moves out to 200 and back to 100.
    const QPointF fromCentre = about - centre - m_pan;
    m_pan += fromCentre - fromCentre * (next / m_zoom);
    m_zoom = next;
    if (m_zoom == 1.0)
        m_pan = {};
    clampPan();
    update();
}

void ReaderPageView::restoreZoom(double scale, const QPointF &pan)
{
    if (m_fit != Fit::inside)
        return;
    m_zoom = std::clamp(scale, 1.0, ms::readerMaxZoom);
    m_pan = m_zoom == 1.0 ? QPointF() : pan;
    // Before the picture is loaded this keeps the pan; adoptImage clamps it later.
    clampPan();
    update();
}

void ReaderPageView::clampPan()
{
    if (m_fit != Fit::inside || m_zoom == 1.0) {
        m_pan = {};
        return;
    }
    if (m_image.isNull())
        return; // nothing to clamp against yet
    const double savedZoom = m_zoom;
    const QPointF savedPan = m_pan;
    // pictureRect uses the zoom, so it is set to 1 for the measurement and then put back.
    m_zoom = 1.0;
    m_pan = {};
    const QSizeF base = pictureRect().size() * savedZoom;
    m_zoom = savedZoom;
    // Half the overhang on each axis, or 0 when the picture is smaller, which centres it. 1600
    // wide in 1000 allows 300 either way.
    const double maxX = qMax(0.0, (base.width() - width()) / 2);
    const double maxY = qMax(0.0, (base.height() - height()) / 2);
    m_pan = QPointF(std::clamp(savedPan.x(), -maxX, maxX), std::clamp(savedPan.y(), -maxY, maxY));
}

void ReaderPageView::wheelEvent(QWheelEvent *event)
{
    if (m_fit != Fit::inside || m_state != State::loaded) {
        event->ignore();
        return;
    }
    // A wheel notch is 120 units and zooms by 1.15; half a notch uses the square root of that.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.15, steps), event->position());
    event->accept();
}

void ReaderPageView::mousePressEvent(QMouseEvent *event)
{
    // Unzoomed, a click belongs to the reader (it toggles the bars).
    if (m_fit != Fit::inside || m_zoom == 1.0 || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressAt = m_dragFrom = event->position();
    m_dragged = false;
    event->accept();
}

void ReaderPageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_zoom == 1.0) {
        event->ignore();
        return;
    }
    // An offset of (3, 1) from the press still counts as a click, (3, 2) as a drag.
    if ((event->position() - m_pressAt).manhattanLength() > 4)
        m_dragged = true;
    m_pan += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    clampPan();
    update();
    event->ignore(); // the reader still sees the movement (it reveals the bars)
}

void ReaderPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragged && event->button() == Qt::LeftButton)
        emit tapped();
    m_dragged = false;
    event->accept();
}

} // namespace navro
