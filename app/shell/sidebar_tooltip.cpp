/*
 * Shows a small text box near a rail button after the pointer has rested on it. A button is
 * registered with its text, which is kept as a property on the button itself, and one shared event
 * filter then follows its hover events. Entering starts a single-shot timer, and its timeout shows
 * the box; leaving, pressing or hiding the button stops the timer and hides the box. One box
 * serves the whole process and is rebuilt when a button in another window needs it.
 */
#include "app/shell/sidebar_tooltip.h"

#include "app/shell/shell_style.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace navro::shell {

namespace {

const char *const textProperty = "navroRailTooltip";

QFont tooltipFont()
{
    QFont font;
    font.setPixelSize(ui::style::textSmall);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Watches the rail's buttons: hover starts the delay, leaving or pressing hides.
class TooltipWatcher : public QObject
{
public:
    static TooltipWatcher &instance()
    {
        // Never deleted, so it outlives the widgets that hold it as their event filter.
        static TooltipWatcher *watcher = new TooltipWatcher;
        return *watcher;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            m_target = target;
            // Starting a running timer restarts it, so moving to another button begins the full
            // delay again.
            m_timer.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            // Only the button entered last may cancel, so a late event from a previous button
            // leaves the new hover alone.
            if (m_target == target) {
                m_timer.stop();
                SidebarTooltip::hideAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TooltipWatcher()
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(SidebarTooltip::showDelayMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The button may have been destroyed or left during the delay.
            if (m_target && m_target->underMouse())
                SidebarTooltip::showFor(m_target);
        });
    }
    QPointer<QWidget> m_target;
    QTimer m_timer;
};

// The window owns the box as its parent; this pointer turns null when the window destroys it.
QPointer<SidebarTooltip> g_tooltip;

} // namespace

SidebarTooltip::SidebarTooltip(QWidget *window)
    : QWidget(window)
{
    // Without this the box could take the pointer from the button beneath it, and the resulting
    // leave event would hide it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(tooltipFont());
}

void SidebarTooltip::install(QWidget *target, const QString &text)
{
    if (!target)
        return;
    // The property also marks that the filter is installed, so a repeated call only changes the
    // text.
    if (!target->property(textProperty).isValid())
        target->installEventFilter(&TooltipWatcher::instance());
    target->setProperty(textProperty, text);
    if (g_tooltip && g_tooltip->isVisible()
        && g_tooltip->property("target").value<QObject *>() == target)
        g_tooltip->setText(text);
}

QString SidebarTooltip::textOf(const QWidget *target)
{
    return target ? target->property(textProperty).toString() : QString();
}

SidebarTooltip *SidebarTooltip::visibleTooltip(QWidget *w)
{
    if (!g_tooltip || !g_tooltip->isVisible() || !w || g_tooltip->window() != w->window())
        return nullptr;
    return g_tooltip;
}

QRect SidebarTooltip::placement(const QRect &target, const QSize &box)
{
    // QRect::center rounds down for even heights: top 100 and height 40 give 119, corrected to
    // 120. A box 30 high then starts at 90 and ends at that line.
    const int centreY = target.center().y() + (target.height() % 2 == 0 ? 1 : 0);
    const int left = qMax(leftMargin, target.center().x() - box.width() / 2);
    return QRect(QPoint(left, centreY - box.height()), box);
}

void SidebarTooltip::showFor(QWidget *target)
{
    if (!target || !target->isVisible())
        return;
    QWidget *window = target->window();
    if (!g_tooltip || g_tooltip->parentWidget() != window) {
        delete g_tooltip.data();
        g_tooltip = new SidebarTooltip(window);
        if (ui::OverlayLayer *layer = ui::OverlayLayer::of(window))
            layer->insert(g_tooltip);
    }
    g_tooltip->setProperty("target", QVariant::fromValue<QObject *>(target));
    // The text sets the box's size, which the placement below needs.
    g_tooltip->setText(textOf(target));
    const QRect inWindow(target->mapTo(window, QPoint(0, 0)), target->size());
    g_tooltip->setGeometry(placement(inWindow, g_tooltip->size()));
    g_tooltip->show();
    g_tooltip->raise();
}

void SidebarTooltip::hideAll()
{
    if (g_tooltip)
        g_tooltip->hide();
}

void SidebarTooltip::setText(const QString &text)
{
    m_text = text;
    const QFontMetrics metrics(font());
    // The text is drawn centred, so this leaves 10 px at each side and 6 px above and below.
    resize(metrics.horizontalAdvance(text) + 20, metrics.height() + 12);
    update();
}

void SidebarTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the 1 px border whole inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(style::tooltipBorder, 1));
    painter.setBrush(style::tooltipFill);
    painter.drawRoundedRect(box, ui::style::radiusCard, ui::style::radiusCard);
    painter.setPen(ui::style::primaryText);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace navro::shell
