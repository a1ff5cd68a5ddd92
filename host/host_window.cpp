#include "host/host_window.h"

#include "host/window_geometry.h"
#include "host/window_theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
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
    if (m_firstFramePresented || !isVisible() || !m_readyToShow)
        return;
    m_firstFramePresented = true;
    // The paint is flushed to the screen when control returns to the event loop.
    QTimer::singleShot(0, this, &HostWindow::firstFramePresented);
}

} // namespace navro::host
