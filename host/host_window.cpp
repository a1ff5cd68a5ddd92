#include "host/host_window.h"

#include "host/window_geometry.h"
#include "host/window_theme.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace navro::host {

HostWindow::HostWindow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    installEventFilter(this);
}

HostWindow::~HostWindow()
{
    finishWindowImage();
}

bool HostWindow::createWindow(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    // The physical geometry follows the DPI of the screen at the unscaled origin. Qt scales
    // widget geometry by the screen's device pixel ratio itself, so it is handed the physical
    // rectangle divided by that ratio (on an unscaled screen: the physical rectangle).
    const QScreen *screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const int dpi = screen ? qRound(screen->logicalDotsPerInch() * ratio) : 96;
    const QRect physical = physicalWindowRect(origin, size, dpi);
    setGeometry(QRect(
        (QPointF(physical.topLeft()) / ratio).toPoint(), QSizeF(physical.size() / ratio).toSize()));
    winId(); // creates the native window now, still hidden
    if (!windowHandle() || !windowHandle()->handle())
        return false;
    m_darkFrame = applyWindowTheme(this);
    // The application shows the window maximised: its image is made at the size of the screen.
    if (screen)
        prepareWindowImage(screen->geometry().size());
    return true;
}

// Makes the window's image (the memory the first frame is painted into and handed to the display
// server from) at `size` now, and has a thread of its own bring its memory in while the program
// goes on starting: painting the first frame would otherwise take every page of it in turn as it
// fills the window, which costs about as much as the rest of the painting. The image keeps its
// memory when Qt sizes it to the window, as long as the window is not much smaller. The thread is
// done before the window is shown (finishWindowImage), so nothing is painted while it writes.
void HostWindow::prepareWindowImage(const QSize &size)
{
#ifdef Q_OS_LINUX
    QBackingStore *store = backingStore();
    if (!store || size.isEmpty() || m_imagePreparation.joinable())
        return;
    store->resize(size);
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(device);
    // constBits: bits() could detach the image from the memory shared with the display server.
    auto *begin = const_cast<uchar *>(image->constBits());
    const qsizetype bytes = image->sizeInBytes();
    const long page = sysconf(_SC_PAGESIZE);
    if (!begin || bytes <= 0 || page <= 0)
        return;
    m_imagePreparation = std::thread([begin, bytes, page] {
        // The kernel maps the pages in one call (Linux 5.14 and later) ...
        const auto first = reinterpret_cast<quintptr>(begin) & ~quintptr(page - 1);
        madvise(reinterpret_cast<void *>(first),
            reinterpret_cast<quintptr>(begin) + quintptr(bytes) - first, MADV_POPULATE_WRITE);
        // ... and a write to each page brings it in where the machine gives memory on first use
        // (a virtual machine). The contents before the first paint do not matter.
        for (qsizetype offset = 0; offset < bytes; offset += page)
            static_cast<volatile uchar *>(begin)[offset] = 0;
    });
#else
    Q_UNUSED(size);
#endif
}

void HostWindow::finishWindowImage()
{
    if (m_imagePreparation.joinable())
        m_imagePreparation.join();
}

void HostWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->installEventFilter(this);
    content->show();
    content->setFocus();
    if (!m_readyToShow && !m_readyScheduled) {
        m_readyScheduled = true;
        QTimer::singleShot(0, this, &HostWindow::becomeReady);
    }
}

void HostWindow::holdFirstShow()
{
    if (!m_readyToShow)
        m_firstShowHeld = true;
}

// The content is in place. Its first frame is drawn when the window is shown, at the geometry
// and state it is shown with, so the first frame on screen is complete and settled.
void HostWindow::becomeReady()
{
    if (m_readyToShow)
        return;
    m_readyToShow = true;
    emit readyToShow();
    if (!m_firstShowHeld)
        show();
}

void HostWindow::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void HostWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void HostWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::PaletteChange)
        m_darkFrame = applyWindowTheme(this);
    // An activated window gives the content the focus when nothing inside it holds the focus;
    // otherwise Qt hands it back to the control that had it (a field being typed in stays so).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_content) {
        QWidget *focus = focusWidget();
        if (!focus || focus == this || !focus->isVisible())
            m_content->setFocus();
    }
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Show)
        finishWindowImage();
    if (event->type() == QEvent::Paint && (watched == this || watched == m_content))
        notePaint();
    return QWidget::eventFilter(watched, event);
}

void HostWindow::notePaint()
{
    if (m_firstFramePresented || !isVisible() || !m_readyToShow)
        return;
    m_firstFramePresented = true;
    // The paint is flushed to the screen when control returns to the event loop. The notice goes
    // ahead of the work already queued (the content's own later steps, the work that waits for
    // the first frame): the frame is on screen from then on, whatever that work changes later.
    QCoreApplication::postEvent(this, new QEvent(firstFrameEvent()), Qt::HighEventPriority);
}

QEvent::Type HostWindow::firstFrameEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool HostWindow::event(QEvent *event)
{
    if (event->type() == firstFrameEvent()) {
        emit firstFramePresented();
        return true;
    }
    return QWidget::event(event);
}

} // namespace navro::host
