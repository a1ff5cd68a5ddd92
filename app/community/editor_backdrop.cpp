/*
 * Lays one editor card over a whole window until it is dismissed. present() builds the backdrop,
 * hands it to the window's overlay layer and places it; a press outside the card or the layer's
 * callback then leads to close(). The card is a child of the backdrop, so deleting the backdrop
 * deletes it too.
 */
#include "app/community/editor_backdrop.h"

#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::community {

EditorBackdrop *EditorBackdrop::present(QWidget *from, QWidget *card, QSize largest)
{
    QWidget *host = from ? from->window() : nullptr;
    if (!host) {
        // present() takes over the card even when it fails, so after a null result the caller must
        // not touch it.
        delete card;
        return nullptr;
    }
    auto *backdrop = new EditorBackdrop(host, card, largest);
    ui::OverlayLayer *layer = ui::OverlayLayer::of(host);
    layer->insert(backdrop);
    QPointer<EditorBackdrop> self(backdrop);
    layer->present(backdrop, [self] {
        if (self)
            self->close();
    });
    QObject::connect(layer, &ui::OverlayLayer::hostResized, backdrop, [self] {
        if (self)
            self->place();
    });
    backdrop->place();
    backdrop->show();
    card->setFocus();
    return backdrop;
}

EditorBackdrop::EditorBackdrop(QWidget *host, QWidget *card, QSize largest)
    : QWidget(host)
    , m_card(card)
    , m_largest(largest)
{
    setObjectName(QStringLiteral("editorBackdrop"));
    card->setParent(this);
    card->show();
}

void EditorBackdrop::place()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    if (!m_card)
        return;
    // Leaves at least 16 px on each side: a largest size of 620 x 720 in a 500 x 900 window gives
    // 468 x 720 at (16, 90).
    const QSize size(
        qMin(m_largest.width(), width() - 32), qMin(m_largest.height(), height() - 32));
    m_card->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void EditorBackdrop::close()
{
    // Keeps closed() to one emission if close() is called again before the deferred deletion.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

void EditorBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui::style::shadeDeep);
}

void EditorBackdrop::mousePressEvent(QMouseEvent *event)
{
    // Presses the card leaves unhandled reach its parent as well, hence the position check.
    if (m_card && !m_card->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace navro::community
