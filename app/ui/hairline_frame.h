#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro::ui {

// Strokes a 1 px line in colour along a rounded rectangle whose edges run through pixel centres
// (x.5 and y.5 in the painter's coordinates), the way a tall panel or card draws its border.
//
// The result is the pixels of painter.drawRoundedRect(rect, radius, radius) with an antialiased
// 1 px pen and no brush. Only the four corners go through the antialiased stroker; the straight
// sides are whole pixels, filled in short runs. Qt's raster engine hands a blend of many spans (a
// translucent edge down a full-height panel) to its painting thread pool and waits for it; on the
// first frame that means creating and waking those threads. Short runs stay on the painting
// thread.
//
// A painter that scales, rotates or shears, or a rectangle off the pixel centres, gets the plain
// stroke.
void strokeRoundedHairline(
    QPainter &painter, const QRectF &rect, double radius, const QColor &colour);

} // namespace navro::ui
