/*
 * Paints named glyphs, alone or on a tinted tile. Both widgets store a name and a colour and hand
 * them to paintGlyph when they are painted; it sends the two brand names to the outline drawings
 * here and any other name to the kit's icon set.
 */
#include "app/settings/settings_glyphs.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::settings {

namespace {

// The brand marks of the community links, drawn as outlines on a 24 x 24 grid.
void setUpBrandGrid(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the largest centred square. For a box of 48 x 24 at the origin,
    // side is 24, the origin moves to (12, 0) and the scale is 1.
    const qreal side = qMin(box.width(), box.height());
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The width is in grid units and scales with the mark: 1.8 px in a 24 px box, 3.6 px in a 48
    // px one.
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

void paintDiscordMark(QPainter &painter, const QColor &colour)
{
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
    // The brush is set only after the face is drawn, so the face stays an outline while the eyes
    // are filled.
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(9.5, 12.5), 1.3, 1.5);
    painter.drawEllipse(QPointF(14.5, 12.5), 1.3, 1.5);
}

void paintTelegramMark(QPainter &painter)
{
    painter.drawPolygon(QPolygonF({QPointF(3, 11.5), QPointF(20.5, 4.5), QPointF(17.5, 19.5),
        QPointF(11, 15), QPointF(8.5, 19), QPointF(8.5, 14)}));
    painter.drawLine(QPointF(8.5, 14), QPointF(17, 8));
}

} // namespace

void paintGlyph(QPainter &painter, const QString &glyph, const QRectF &box, const QColor &colour)
{
    const bool discord = glyph == QLatin1String("discord");
    if (!discord && glyph != QLatin1String("telegram")) {
        ui::IconSet::paint(painter, glyph, box, colour);
        return;
    }
    // The brand drawing changes the painter's transform, pen and brush; without the save and
    // restore, whatever the caller paints next would be moved and scaled too.
    painter.save();
    setUpBrandGrid(painter, box, colour);
    if (discord)
        paintDiscordMark(painter, colour);
    else
        paintTelegramMark(painter);
    painter.restore();
}

GlyphLabel::GlyphLabel(const QString &glyph, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
    // Clicks on the glyph reach the widget beneath it, so a glyph inside a clickable row leaves no
    // dead spot.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphLabel::setGlyph(const QString &glyph, const QColor &colour)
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

GlyphTile::GlyphTile(const QString &glyph, const QColor &colour, int size, QWidget *parent)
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
    // A quarter is cut from each side, so the glyph takes half the tile's width: a 36 px tile has
    // an inset of 9 and an 18 px glyph.
    const double inset = width() * 0.25;
    paintGlyph(painter, m_glyph, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_colour);
}

} // namespace navro::settings
