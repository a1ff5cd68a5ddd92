#include "app/update/update_glyphs.h"

#include "app/ui/icon_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace navro {

void paintUpdateGlyph(QPainter &painter, UpdateGlyph glyph, const QRectF &box, const QColor &colour)
{
    switch (glyph) {
    case UpdateGlyph::download:
        ui::IconPainter::paint(painter, ui::Icon::Download, box, colour);
        return;
    case UpdateGlyph::done:
        ui::IconPainter::paint(painter, ui::Icon::CheckCircleOutline, box, colour);
        return;
    case UpdateGlyph::error:
        ui::IconPainter::paint(painter, ui::Icon::ErrorOutline, box, colour);
        return;
    case UpdateGlyph::close:
        ui::IconPainter::paint(painter, ui::Icon::CloseNarrow, box, colour);
        return;
    default:
        break;
    }
    painter.save();
    ui::IconPainter::setUpGrid(painter, box, colour, 1.9);
    switch (glyph) {
    case UpdateGlyph::systemUpdate:
        // A screen on its stand with an arrow coming down into it.
        painter.drawRoundedRect(QRectF(3.5, 4.5, 17, 12), 2, 2);
        painter.drawLine(QPointF(9, 20), QPointF(15, 20));
        painter.drawLine(QPointF(12, 16.5), QPointF(12, 20));
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        painter.drawPolyline(
            QPolygonF({QPointF(9.5, 10.8), QPointF(12, 13.3), QPointF(14.5, 10.8)}));
        break;
    case UpdateGlyph::install: {
        // An open tray with an arrow going into it.
        QPainterPath tray;
        tray.moveTo(4, 13);
        tray.lineTo(4, 19);
        tray.lineTo(20, 19);
        tray.lineTo(20, 13);
        painter.drawPath(tray);
        painter.drawLine(QPointF(12, 4), QPointF(12, 14));
        painter.drawPolyline(QPolygonF({QPointF(8.5, 10.5), QPointF(12, 14), QPointF(15.5, 10.5)}));
        break;
    }
    case UpdateGlyph::archive:
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 4.5), 1, 1);
        painter.drawRoundedRect(QRectF(5, 9.5, 14, 10), 1.5, 1.5);
        painter.drawLine(QPointF(10, 13), QPointF(14, 13));
        break;
    default:
        break;
    }
    painter.restore();
}

UpdateGlyphLabel::UpdateGlyphLabel(
    UpdateGlyph glyph, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdateGlyphLabel::setGlyph(UpdateGlyph glyph, const QColor &colour)
{
    m_glyph = glyph;
    m_colour = colour;
    update();
}

void UpdateGlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintUpdateGlyph(painter, m_glyph, rect(), m_colour);
}

} // namespace navro
