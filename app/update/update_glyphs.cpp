/*
 * Paints one named icon in one colour over a fixed square. setGlyph stores the new look and asks
 * for a repaint; paintEvent does the drawing.
 */
#include "app/update/update_glyphs.h"

#include "app/ui/icon_set.h"

#include <QPainter>

namespace navro {

UpdateGlyphLabel::UpdateGlyphLabel(
    const QString &glyph, const QColor &colour, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
    // Mouse events pass through to whatever lies beneath the icon.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdateGlyphLabel::setGlyph(const QString &glyph, const QColor &colour)
{
    m_glyph = glyph;
    m_colour = colour;
    update();
}

void UpdateGlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ui::IconSet::paint(painter, m_glyph, rect(), m_colour);
}

} // namespace navro
