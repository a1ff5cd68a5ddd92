/*
 * Lays out and paints the title bar and turns mouse input into window operations. A left press in
 * the drag area only arms a drag; the first sufficient move starts it through the window manager,
 * which then takes over. The manager is looked up anew for each operation, and without one the
 * operation does nothing.
 */
#include "app/ui/window_title_bar.h"

#include "app/platform/plugin_registry.h"
#include "app/platform/window_manager.h"
#include "app/ui/style.h"
#include "app/ui/title_bar_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

namespace navro::ui {

const QString WindowTitleBar::title = QStringLiteral("Navro Zuzad - Free");

WindowTitleBar::WindowTitleBar(QWidget *parent, platform::WindowManager *windowManager)
    : QWidget(parent)
    , m_windowManager(windowManager)
{
    setFixedHeight(style::titleBarHeight);
    // Qt no longer clears the background before painting, so paintEvent must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    // The buttons look up the manager when clicked, so one registered after construction is still
    // found.
    m_minimize = new TitleBarButton(
        QStringLiteral("remove"), QStringLiteral("Minimize"),
        [this]() {
            if (auto *wm = this->windowManager())
                wm->minimize();
        },
        false, this);
    m_maximize = new TitleBarButton(
        QStringLiteral("crop_square"), QStringLiteral("Maximize / Restore"),
        [this]() { toggleMaximize(); }, false, this);
    m_close = new TitleBarButton(
        QStringLiteral("close"), QStringLiteral("Close"),
        [this]() {
            if (auto *wm = this->windowManager())
                wm->close();
        },
        true, this);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);
}

platform::WindowManager *WindowTitleBar::windowManager() const
{
    if (m_windowManager)
        return m_windowManager;
    // A failing registry counts as having no manager, so callers need only a null check.
    try {
        auto &registry = platform::registry();
        return registry.hasWindowManager() ? &registry.windowManager() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

void WindowTitleBar::toggleMaximize()
{
    auto *wm = windowManager();
    if (!wm)
        return;
    if (wm->isMaximized())
        wm->unmaximize();
    else
        wm->maximize();
}

QRect WindowTitleBar::dragArea() const
{
    // Ends where the minimise button begins, so it follows the layout: a button at x = 600 leaves
    // 0 to 599.
    return QRect(0, 0, m_minimize->x(), height());
}

void WindowTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::windowBackground);
    QFont f = font();
    f.setPixelSize(style::textSmall);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(style::whiteF(0.85));
    p.drawText(dragArea(), Qt::AlignCenter, title);
}

void WindowTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dragArea().contains(event->position().toPoint())) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
}

void WindowTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // A shake of 1 px is ignored; 1 px in both directions adds up to 2 and starts the drag.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < 2)
        return;
    // Disarmed first, so one press starts at most one drag.
    m_pressed = false;
    auto *wm = windowManager();
    if (wm && !wm->isFullScreen())
        wm->startDragging();
}

void WindowTitleBar::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

void WindowTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here, not in mousePressEvent, so moving with it
    // held starts no drag.
    m_pressed = false;
    if (event->button() == Qt::LeftButton && dragArea().contains(event->position().toPoint()))
        toggleMaximize();
}

} // namespace navro::ui
