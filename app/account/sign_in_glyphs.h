#pragma once

#include "app/ui/icon_painter.h"

#include <QColor>
#include <QRectF>
#include <functional>

class QPainter;

namespace navro::auth {

// The sign-in page's own glyphs, drawn on the kit's 24 x 24 grid in its stroke, and the kit
// glyphs the page shares with other features, as one kind of painter for the feature rows.
class SignInGlyphs
{
public:
    using Painter = std::function<void(QPainter &, const QRectF &box, const QColor &colour)>;

    // A clock face turning back (watch history): most of a circle, open at the left, with an
    // arrow head lower on the left than the kit's History clock.
    static void clockRewind(QPainter &painter, const QRectF &box, const QColor &colour);
    // An open book (the manga library), with wider pages than the kit's Book.
    static void openBook(QPainter &painter, const QRectF &box, const QColor &colour);
    // One of the kit's glyphs.
    static Painter kit(ui::Icon icon);
};

} // namespace navro::auth
