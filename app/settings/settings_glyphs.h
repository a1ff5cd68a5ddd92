#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace navro::settings {

// Draws one of the kit's icons by name, or one of the community links' brand marks ("discord",
// "telegram"), into the largest centred square of box.
void paintGlyph(QPainter &painter, const QString &glyph, const QRectF &box, const QColor &colour);

// A glyph at a fixed size (it takes no clicks).
class GlyphLabel : public QWidget
{
    Q_OBJECT
public:
    GlyphLabel(const QString &glyph, const QColor &colour, int size, QWidget *parent = nullptr);
    void setGlyph(const QString &glyph, const QColor &colour);
    QString glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    QColor m_colour;
};

// A glyph in a rounded square tinted with its colour.
class GlyphTile : public QWidget
{
    Q_OBJECT
public:
    GlyphTile(const QString &glyph, const QColor &colour, int size = 36, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    QColor m_colour;
};

} // namespace navro::settings
