#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace navro::settings {

// The glyphs of the settings, help and feedback screens, drawn on the kit's 24 x 24 grid.
enum class Glyph {
    translate,
    storage,
    download,
    clock,
    skipNext,
    speed,
    shield,
    gavel,
    supportAgent,
    folder,
    bug,
    bulb,
    send,
    refresh,
    clipboard,
    admin,
    discord,
    telegram,
    mail,
    info,
    systemUpdate,
    arrowOutward,
    errorOutline,
    check,
    help,
};

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);

// A glyph at a fixed size (it takes no clicks).
class GlyphLabel : public QWidget
{
    Q_OBJECT
public:
    GlyphLabel(Glyph glyph, const QColor &colour, int size, QWidget *parent = nullptr);
    void setGlyph(Glyph glyph, const QColor &colour);
    Glyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_colour;
};

// A glyph in a rounded square tinted with its colour.
class GlyphTile : public QWidget
{
    Q_OBJECT
public:
    GlyphTile(Glyph glyph, const QColor &colour, int size = 36, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_colour;
};

} // namespace navro::settings
