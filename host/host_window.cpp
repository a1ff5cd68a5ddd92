#include "host/host_window.h"

#include "host/window_geometry.h"
#include "host/window_theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace navro::host {

HostWindow::HostWindow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    installEventFilter(this);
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
    return true;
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
    if (!m_firstFrameDrawn && !m_firstFrameScheduled) {
        m_firstFrameScheduled = true;
        QTimer::singleShot(0, this, &HostWindow::drawFirstFrame);
    }
}

// Draws the content once off screen, so that the first frame the user sees is complete, then
// shows the window.
void HostWindow::drawFirstFrame()
{
    if (m_firstFrameDrawn)
        return;
    ensurePolished();
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : 1.0;
    QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    render(&frame);
    m_firstFrameDrawn = true;
    emit firstFrameDrawn();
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
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_content)
        m_content->setFocus();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && (watched == this || watched == m_content))
        notePaint();
    return QWidget::eventFilter(watched, event);
}

void HostWindow::notePaint()
{
    if (m_firstFramePresented || !isVisible() || !m_firstFrameDrawn)
        return;
    m_firstFramePresented = true;
    // The paint is flushed to the screen when control returns to the event loop.
    QTimer::singleShot(0, this, &HostWindow::firstFramePresented);
}

} // namespace navro::host
