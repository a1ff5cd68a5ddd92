#include "app/playback/modal_panel.h"

#include "app/playback/playback_style.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::playback {

ModalPanel *ModalPanel::open(QWidget *context, QWidget *content, QSize maximum)
{
    ui::OverlayLayer *layer = ui::OverlayLayer::of(context);
    if (!layer) {
        delete content;
        return nullptr;
    }
    auto *panel = new ModalPanel(layer->host(), content, maximum);
    layer->insert(panel);
    QObject::connect(layer, &ui::OverlayLayer::hostResized, panel, &ModalPanel::place);
    panel->place();
    panel->show();
    panel->setFocus();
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

void ModalPanel::close()
{
    if (m_closing)
        return;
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
    path.addRoundedRect(QRectF(m_content->geometry()).adjusted(0.5, 0.5, -0.5, -0.5),
        ui::style::radiusDarkPanel, ui::style::radiusDarkPanel);
    painter.fillPath(path, ui::style::darkPanelFill);
    painter.setPen(QPen(ui::style::white(31), 1));
    painter.drawPath(path);
}

void ModalPanel::mousePressEvent(QMouseEvent *event)
{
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
