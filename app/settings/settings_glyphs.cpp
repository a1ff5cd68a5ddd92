#include "app/settings/settings_glyphs.h"

#include "app/ui/icon_painter.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::settings {

namespace {

using ui::Icon;

bool kitGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    switch (glyph) {
    case Glyph::download:
        ui::IconPainter::paint(painter, Icon::Download, box, colour);
        return true;
    case Glyph::clock:
        ui::IconPainter::paint(painter, Icon::History, box, colour);
        return true;
    case Glyph::refresh:
        ui::IconPainter::paint(painter, Icon::Refresh, box, colour);
        return true;
    case Glyph::info:
        ui::IconPainter::paint(painter, Icon::InfoOutline, box, colour);
        return true;
    case Glyph::errorOutline:
        ui::IconPainter::paint(painter, Icon::ErrorOutline, box, colour);
        return true;
    case Glyph::check:
        ui::IconPainter::paint(painter, Icon::Check, box, colour);
        return true;
    case Glyph::help:
        ui::IconPainter::paint(painter, Icon::Help, box, colour);
        return true;
    default:
        return false;
    }
}

} // namespace

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    if (kitGlyph(painter, glyph, box, colour))
        return;
    painter.save();
    ui::IconPainter::setUpGrid(painter, box, colour, 1.8);
    switch (glyph) {
    case Glyph::translate: {
        // A and a character mark side by side.
        painter.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(11, 6)}));
        painter.drawLine(QPointF(7, 4), QPointF(7, 6));
        QPainterPath wave;
        wave.moveTo(9.5, 6);
        wave.cubicTo(8.5, 10, 6, 12.5, 3.5, 14);
        painter.drawPath(wave);
        painter.drawLine(QPointF(5.5, 9), QPointF(10.5, 13.5));
        painter.drawPolyline(QPolygonF({QPointF(12, 20), QPointF(16, 10), QPointF(20, 20)}));
        painter.drawLine(QPointF(13.4, 16.5), QPointF(18.6, 16.5));
        break;
    }
    case Glyph::storage:
        for (double y : {4.5, 10.0, 15.5}) {
            painter.drawRoundedRect(QRectF(4, y, 16, 4.5), 1.2, 1.2);
            painter.drawPoint(QPointF(7, y + 2.25));
        }
        break;
    case Glyph::skipNext:
        painter.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(14, 12), QPointF(6, 18)}));
        painter.drawLine(QPointF(17.5, 6), QPointF(17.5, 18));
        break;
    case Glyph::speed: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3, 5, 18, 18), 200);
        arc.arcTo(QRectF(3, 5, 18, 18), 200, -220);
        painter.drawPath(arc);
        painter.drawLine(QPointF(12, 14), QPointF(16, 9.5));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 14), 1.2, 1.2);
        break;
    }
    case Glyph::shield: {
        QPainterPath shield;
        shield.moveTo(12, 3);
        shield.lineTo(19.5, 6);
        shield.lineTo(19.5, 11.5);
        shield.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
        shield.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
        shield.lineTo(4.5, 6);
        shield.closeSubpath();
        painter.drawPath(shield);
        painter.drawPolyline(QPolygonF({QPointF(8.8, 12), QPointF(11, 14.2), QPointF(15.3, 9.8)}));
        break;
    }
    case Glyph::gavel:
        painter.save();
        painter.translate(12, 12);
        painter.rotate(-45);
        painter.drawRoundedRect(QRectF(-5, -8.5, 10, 5.5), 1.5, 1.5);
        painter.drawLine(QPointF(0, -3), QPointF(0, 7));
        painter.restore();
        painter.drawLine(QPointF(4, 20.5), QPointF(13, 20.5));
        break;
    case Glyph::supportAgent: {
        painter.drawEllipse(QPointF(12, 10.5), 4, 4.5);
        QPainterPath band;
        band.arcMoveTo(QRectF(4.5, 3, 15, 15), 180);
        band.arcTo(QRectF(4.5, 3, 15, 15), 180, -180);
        painter.drawPath(band);
        painter.drawRoundedRect(QRectF(3.5, 9, 2.5, 4.5), 1, 1);
        painter.drawRoundedRect(QRectF(18, 9, 2.5, 4.5), 1, 1);
        QPainterPath shoulders;
        shoulders.moveTo(5.5, 21);
        shoulders.cubicTo(6.5, 17.5, 9, 16, 12, 16);
        shoulders.cubicTo(15, 16, 17.5, 17.5, 18.5, 21);
        painter.drawPath(shoulders);
        break;
    }
    case Glyph::folder: {
        QPainterPath folder;
        folder.moveTo(3.5, 7);
        folder.lineTo(3.5, 18);
        folder.quadTo(3.5, 19.5, 5, 19.5);
        folder.lineTo(19, 19.5);
        folder.quadTo(20.5, 19.5, 20.5, 18);
        folder.lineTo(20.5, 9.5);
        folder.quadTo(20.5, 8, 19, 8);
        folder.lineTo(11.5, 8);
        folder.lineTo(9.5, 5.5);
        folder.lineTo(5, 5.5);
        folder.quadTo(3.5, 5.5, 3.5, 7);
        painter.drawPath(folder);
        break;
    }
    case Glyph::bug:
        painter.drawRoundedRect(QRectF(7.5, 8, 9, 12), 4.5, 4.5);
        painter.drawLine(QPointF(12, 11), QPointF(12, 20));
        painter.drawLine(QPointF(9, 8.5), QPointF(7.5, 5));
        painter.drawLine(QPointF(15, 8.5), QPointF(16.5, 5));
        for (double y : {11.0, 14.5, 18.0}) {
            painter.drawLine(QPointF(7.5, y), QPointF(4, y - 1));
            painter.drawLine(QPointF(16.5, y), QPointF(20, y - 1));
        }
        break;
    case Glyph::bulb: {
        QPainterPath bulb;
        bulb.moveTo(9.3, 16.5);
        bulb.cubicTo(9.3, 14, 6, 12.5, 6, 9);
        bulb.cubicTo(6, 5.7, 8.7, 3, 12, 3);
        bulb.cubicTo(15.3, 3, 18, 5.7, 18, 9);
        bulb.cubicTo(18, 12.5, 14.7, 14, 14.7, 16.5);
        painter.drawPath(bulb);
        painter.drawLine(QPointF(9.3, 16.5), QPointF(14.7, 16.5));
        painter.drawLine(QPointF(9.8, 19.5), QPointF(14.2, 19.5));
        break;
    }
    case Glyph::send:
        painter.drawPolygon(
            QPolygonF({QPointF(3.5, 4.5), QPointF(21, 12), QPointF(3.5, 19.5), QPointF(6, 12)}));
        painter.drawLine(QPointF(6, 12), QPointF(13, 12));
        break;
    case Glyph::clipboard:
        painter.drawRoundedRect(QRectF(5, 5, 14, 16.5), 2, 2);
        painter.drawRoundedRect(QRectF(9, 3, 6, 4), 1, 1);
        painter.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        painter.drawLine(QPointF(8.5, 16), QPointF(13.5, 16));
        break;
    case Glyph::admin: {
        QPainterPath shield;
        shield.moveTo(12, 3);
        shield.lineTo(19.5, 6);
        shield.lineTo(19.5, 11.5);
        shield.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
        shield.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
        shield.lineTo(4.5, 6);
        shield.closeSubpath();
        painter.drawPath(shield);
        painter.drawEllipse(QPointF(12, 10.5), 2.2, 2.2);
        painter.drawArc(QRectF(8, 13.5, 8, 6), 0, 180 * 16);
        break;
    }
    case Glyph::discord: {
        QPainterPath face;
        face.moveTo(5, 17);
        face.cubicTo(4, 13, 4.5, 9, 7, 6);
        face.cubicTo(8.5, 5.2, 10, 5, 10.5, 5.5);
        face.lineTo(11, 6.5);
        face.lineTo(13, 6.5);
        face.lineTo(13.5, 5.5);
        face.cubicTo(14, 5, 15.5, 5.2, 17, 6);
        face.cubicTo(19.5, 9, 20, 13, 19, 17);
        face.cubicTo(17.5, 18.5, 16, 19, 15, 19);
        face.lineTo(14, 17.3);
        face.cubicTo(12.7, 17.7, 11.3, 17.7, 10, 17.3);
        face.lineTo(9, 19);
        face.cubicTo(8, 19, 6.5, 18.5, 5, 17);
        painter.drawPath(face);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(9.5, 12.5), 1.3, 1.5);
        painter.drawEllipse(QPointF(14.5, 12.5), 1.3, 1.5);
        break;
    }
    case Glyph::telegram:
        painter.drawPolygon(QPolygonF({QPointF(3, 11.5), QPointF(20.5, 4.5), QPointF(17.5, 19.5),
            QPointF(11, 15), QPointF(8.5, 19), QPointF(8.5, 14)}));
        painter.drawLine(QPointF(8.5, 14), QPointF(17, 8));
        break;
    case Glyph::mail:
        painter.drawRoundedRect(QRectF(3.5, 5.5, 17, 13), 2, 2);
        painter.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(12, 13), QPointF(20, 7)}));
        break;
    case Glyph::systemUpdate:
        painter.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2, 2);
        painter.drawLine(QPointF(12, 7), QPointF(12, 14.5));
        painter.drawPolyline(QPolygonF({QPointF(9.5, 12), QPointF(12, 14.5), QPointF(14.5, 12)}));
        painter.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
        break;
    case Glyph::arrowOutward:
        painter.drawLine(QPointF(7, 17), QPointF(17, 7));
        painter.drawPolyline(QPolygonF({QPointF(9, 7), QPointF(17, 7), QPointF(17, 15)}));
        break;
    default:
        break;
    }
    painter.restore();
}

GlyphLabel::GlyphLabel(Glyph glyph, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphLabel::setGlyph(Glyph glyph, const QColor &colour)
{
    m_glyph = glyph;
    m_colour = colour;
    update();
}

void GlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGlyph(painter, m_glyph, rect(), m_colour);
}

GlyphTile::GlyphTile(Glyph glyph, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::style::withAlpha(m_colour, 38));
    painter.drawRoundedRect(QRectF(rect()), ui::style::radiusControl, ui::style::radiusControl);
    const double inset = width() * 0.25;
    paintGlyph(painter, m_glyph, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_colour);
}

} // namespace navro::settings
