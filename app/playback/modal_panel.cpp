/*
 * Puts a content widget in a centred dialog that covers its host, dims the rest and fades in. The
 * static open builds the panel in the overlay layer found for the context, and place fits it again
 * whenever the host is resized. A click outside the content, Escape and the layer's callback all
 * end in close, which hides the panel, emits closed and deletes it later.
 */
#include "app/playback/modal_panel.h"

#include "app/playback/playback_style.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"
#include "app/ui/tween.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::playback {

ModalPanel *ModalPanel::open(QWidget *context, QWidget *content, QSize maximum)
{
    ui::OverlayLayer *layer = ui::OverlayLayer::of(context);
    if (!layer) {
        // The content is taken over in either case, so the caller must not use it after a null
        // result.
        delete content;
        return nullptr;
    }
    auto *panel = new ModalPanel(layer->host(), content, maximum);
    QObject::connect(layer, &ui::OverlayLayer::hostResized, panel, &ModalPanel::place);
    panel->place();
    panel->show();
    // The layer's callback may run after the panel is deleted; the guard then makes it do nothing.
    QPointer<ModalPanel> guard(panel);
    layer->present(panel, [guard] {
        if (guard)
            guard->close();
    });
    // The barrier and the panel fade in together; the effect goes once they are opaque.
    panel->m_fade = new QGraphicsOpacityEffect(panel);
    panel->m_fade->setOpacity(0.0);
    panel->setGraphicsEffect(panel->m_fade);
    panel->m_appear = new ui::Tween(
        0.0, style::dialogAppearMs, QEasingCurve(QEasingCurve::Linear), panel, [guard] {
            if (guard && guard->m_fade)
                guard->m_fade->setOpacity(guard->m_appear->value());
        });
    panel->m_appear->setOnFinished([guard] {
        if (guard && guard->m_fade) {
            // Removing the effect deletes it, so the pointer is cleared first; appearance() then
            // answers 1.
            guard->m_fade = nullptr;
            guard->setGraphicsEffect(nullptr);
        }
    });
    panel->m_appear->animateTo(1.0);
    return panel;
}

ModalPanel::ModalPanel(QWidget *host, QWidget *content, QSize maximum)
    : QWidget(host)
    , m_content(content)
    , m_maximum(maximum)
{
    setFocusPolicy(Qt::StrongFocus);
    m_content->setParent(this);
    m_content->installEventFilter(this);
}

double ModalPanel::appearance() const
{
    return m_fade ? m_fade->opacity() : 1.0;
}

void ModalPanel::close()
{
    if (m_closing)
        return;
    // Set before hide() and the signal, so a close() made from either does nothing and closed() is
    // emitted once.
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

QRect ModalPanel::panelRect() const
{
    const int margin = style::dialogWindowMargin;
    const QSize room(width() - 2 * margin, height() - 2 * margin);
    QSize size = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    size = size.boundedTo(m_maximum).boundedTo(room);
    // The width takes all that is allowed, the height only what the content asks: a 1000x700 panel
    // with margin 32, maximum 560x600 and hint 400x300 gives 560x300 at (220, 200).
    size.setWidth(std::max(size.width(), std::min(m_maximum.width(), room.width())));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ModalPanel::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    m_content->setGeometry(panelRect());
    update();
}

bool ModalPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        m_content->setGeometry(panelRect());
    return QWidget::eventFilter(watched, event);
}

void ModalPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ui::style::black(153));
    QPainterPath path;
    // The half pixel inset centres the 1 px border on whole pixels.
    path.addRoundedRect(QRectF(m_content->geometry()).adjusted(0.5, 0.5, -0.5, -0.5),
        ui::style::radiusDarkPanel, ui::style::radiusDarkPanel);
    painter.fillPath(path, ui::style::darkPanelFill);
    painter.setPen(QPen(ui::style::white(31), 1));
    painter.drawPath(path);
}

void ModalPanel::mousePressEvent(QMouseEvent *event)
{
    // Clicks that the content ignores reach this handler too, hence the position test.
    if (!m_content->geometry().contains(event->position().toPoint()))
        close();
}

void ModalPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace navro::playback
