#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace navro {

// The chapter reader's glyphs, drawn as rounded strokes on a 24 x 24 grid scaled into the box.
enum class ReaderGlyph { back, chevronLeft, chevronRight, carousel, dayView, chapterList, refresh };

struct ReaderIcon
{
    static void paint(
        QPainter &painter, ReaderGlyph glyph, const QRectF &box, const QColor &colour);
};

} // namespace navro
