#pragma once

#include "app/library/poster_image_cache.h"
#include "app/ui/icon_set.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace navro::library {

// Painting pieces the library's painted rows and tiles share.

// The picture of `url` cropped to fill `box` with rounded corners: the placeholder fill while it
// loads (asking the cache for it), the broken-image box when it failed, and the placeholder with
// a faint film icon when there is no picture. Device pixels follow the painter's device.
void paintPicture(QPainter &painter, const QRectF &box, const QString &url, double radius,
    QColor emptyFill = QColor());

// The state of the picture paintPicture would draw in a box of that size (without asking for it).
PosterImageCache::State pictureState(
    const QPainter &painter, const QSizeF &box, const QString &url, double radius);

// A small chip over a picture or on a card: text (and the star of a rating when `star`).
QRectF paintRatingChip(QPainter &painter, const QPointF &topRight, double rating);

// A spinner arc drawn at the kit clock's current angle (the caller repaints while it shows).
void paintSpinner(QPainter &painter, const QRectF &box, const QColor &colour, double stroke);

// Draws the pixmap (its own pixel ratio) at `origin` in bands of a few rows each: Qt's raster
// engine hands a blend of many rows to its painting threads and waits for them, which costs more
// than the copy itself when it happens for every row of a list on every frame.
void drawPixmapInBands(QPainter &painter, const QPointF &origin, const QPixmap &pixmap);

// A rounded panel (fill and border) of that size as a pixmap, made once per look and size, to be
// drawn with drawPixmapInBands.
const QPixmap &panelPixmap(const QPainter &painter, QSize size, const QColor &fill,
    const QColor &border, double borderWidth, double radius);

// A rounded panel with a thin border, painted as plain fills in short bands and four small corner
// pieces: for long lists of panels, far cheaper than a blend of a whole rounded shape. The rect
// is in whole logical pixels; the border is drawn inside it.
void paintPanel(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &border,
    int borderWidth, int radius);

// A kit glyph drawn from a pixmap made once per glyph, size, colour and pixel ratio (the glyphs
// are antialiased strokes: drawn for every row on every frame they would cost more than the row).
void paintIcon(QPainter &painter, const QString &icon, const QRectF &box, const QColor &colour);

// The device pixel ratio a painter draws at.
double devicePixelRatioOf(const QPainter &painter);

} // namespace navro::library
