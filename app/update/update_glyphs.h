#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace navro {

// The updater's own glyphs, drawn on the kit's 24 x 24 grid.
enum class UpdateGlyph { systemUpdate, download, install, done, error, archive, close };

void paintUpdateGlyph(
    QPainter &painter, UpdateGlyph glyph, const QRectF &box, const QColor &colour);

// A glyph at a fixed size.
class UpdateGlyphLabel : public QWidget
{
    Q_OBJECT
public:
    UpdateGlyphLabel(UpdateGlyph glyph, const QColor &colour, int size, QWidget *parent = nullptr);
    void setGlyph(UpdateGlyph glyph, const QColor &colour);
    UpdateGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UpdateGlyph m_glyph;
    QColor m_colour;
};

} // namespace navro
