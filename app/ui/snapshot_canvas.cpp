/*
 * Forwards painting to a stored function, which must cover the whole rectangle, because Qt clears
 * no background for an opaque widget.
 */
#include "app/ui/snapshot_canvas.h"

#include <QPainter>

namespace navro::ui {

SnapshotCanvas::SnapshotCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void SnapshotCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_paint)
        m_paint(painter, rect());
}

} // namespace navro::ui
