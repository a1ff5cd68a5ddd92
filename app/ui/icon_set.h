#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace navro::ui {

// The application's icons: the Material glyphs shipped inside the kit (app/ui/icons/material),
// drawn in one colour. A name is a glyph's Material name, e.g. "home" or "wifi_off", for the
// filled style, or "outlined/<name>" for the outlined one.
//
// A name the kit does not ship draws a red crossed box and logs a warning, so a wrong name shows
// on screen and in the tests' output instead of leaving a blank.
class IconSet
{
public:
    // The glyph in colour on a transparent square of size x size logical pixels, drawn sharp at
    // devicePixelRatio. Pictures are kept per name, size, colour and pixel ratio.
    static QPixmap pixmap(
        const QString &name, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
    // The glyph as an icon for buttons and menus, sharp at pixel ratios 1 and 2.
    static QIcon icon(const QString &name, int size, const QColor &colour);
    // Draws the glyph into the largest centred square of box, sharp at the painter's pixel ratio.
    static void paint(
        QPainter &painter, const QString &name, const QRectF &box, const QColor &colour);

    // Whether the kit ships a glyph of this name.
    static bool contains(const QString &name);
    // The resource path of the glyph's picture (empty for an unknown name).
    static QString resourcePath(const QString &name);
};

} // namespace navro::ui
