/*
 * Lays minimize, maximize and close buttons over the host's top right corner, shown while the root
 * navigator is at least two routes deep and the window is not full screen. Route changes,
 * full-screen changes, host resizes and children added to the host all lead to refresh(), which
 * works out position, visibility and stacking afresh. The buttons ask for the window manager at
 * each click and do nothing when there is none.
 */
#include "app/shell/root_window_buttons.h"

#include "app/platform/plugin_registry.h"
#include "app/platform/window_manager.h"
#include "app/ui/navigator.h"
#include "app/ui/style.h"
#include "app/ui/title_bar_button.h"
#include "app/ui/window_buttons_overlap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

namespace navro::shell {

RootWindowButtons::RootWindowButtons(
    ui::Navigator *rootNavigator, QWidget *host, platform::WindowManager *windowManager)
    : QWidget(host)
    , m_navigator(rootNavigator)
    , m_windowManager(windowManager)
{
    setObjectName(ui::windowButtonsObjectName);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_minimize = new ui::TitleBarButton(
        QStringLiteral("remove"), QStringLiteral("Minimize"),
        [this] {
            // The constructor's parameter hides the method of the same name, so this-> is needed
            // to reach the lookup.
            if (auto *wm = this->windowManager())
                wm->minimize();
        },
        false, this);
    m_maximize = new ui::TitleBarButton(
        QStringLiteral("crop_square"), QStringLiteral("Maximize / Restore"),
        [this] {
            if (auto *wm = this->windowManager())
                wm->isMaximized() ? wm->unmaximize() : wm->maximize();
        },
        false, this);
    m_close = new ui::TitleBarButton(
        QStringLiteral("close"), QStringLiteral("Close"),
        [this] {
            if (auto *wm = this->windowManager())
                wm->close();
        },
        true, this);
    row->addWidget(m_minimize);
    row->addWidget(m_maximize);
    row->addWidget(m_close);
    setFixedHeight(ui::style::titleBarHeight);
    // Settles the width from the three buttons before refresh() uses it to align the right edge.
    adjustSize();

    // The host's own events show when its size or children change. It is used unchecked, so it
    // must not be null.
    host->installEventFilter(this);
    if (m_navigator)
        connect(m_navigator, &ui::Navigator::routesChanged, this, &RootWindowButtons::refresh);
    if (auto *wm = this->windowManager())
        connect(wm, &platform::WindowManager::fullScreenChanged, this, &RootWindowButtons::refresh);
    refresh();
}

platform::WindowManager *RootWindowButtons::windowManager() const
{
    // A manager given at construction wins over the registry's. A registry that throws counts as
    // having none, so callers only have to test for null.
    if (m_windowManager)
        return m_windowManager;
    try {
        auto &registry = platform::registry();
        return registry.hasWindowManager() ? &registry.windowManager() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool RootWindowButtons::wanted() const
{
    // At depth 1 only the first route is there and the buttons stay hidden, as they do without a
    // navigator.
    if (!m_navigator || m_navigator->depth() < 2)
        return false;
    const platform::WindowManager *wm = windowManager();
    // Without a window manager the window counts as not full screen.
    return !(wm && wm->isFullScreen());
}

void RootWindowButtons::refresh()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // A host 1000 px wide and buttons 120 px wide give x = 880.
    move(host->width() - width(), 0);
    setVisible(wanted());
    if (isVisible())
        raise();
}

bool RootWindowButtons::eventFilter(QObject *watched, QEvent *event)
{
    // A new child is stacked above its older siblings, so a page added to the host would cover the
    // buttons until refresh() raises them again.
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        refresh();
    // The event is only observed; the host still receives it.
    return QWidget::eventFilter(watched, event);
}

void RootWindowButtons::paintEvent(QPaintEvent *)
{
    // A soft dark backing with a rounded lower-left corner: the page under the buttons shows
    // through, and the white glyphs stay readable over a bright video or web page. Each button
    // draws its own hover.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::style::blackF(0.35));
    const double radius = ui::style::radiusControl;
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(width(), 0);
    path.lineTo(width(), height());
    path.lineTo(radius, height());
    // The control point is the corner itself, which rounds the lower left while the other three
    // corners stay square.
    path.quadTo(0, height(), 0, height() - radius);
    path.closeSubpath();
    painter.drawPath(path);
}

} // namespace navro::shell
