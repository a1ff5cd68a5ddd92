#pragma once

#include "app/library/poster_image_cache.h"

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

// A small chip over a picture or on a card: text (and the star of a rating when `star`).
QRectF paintRatingChip(QPainter &painter, const QPointF &topRight, double rating);

// A spinner arc drawn at the kit clock's current angle (the caller repaints while it shows).
void paintSpinner(QPainter &painter, const QRectF &box, const QColor &colour, double stroke);

// The device pixel ratio a painter draws at.
double devicePixelRatioOf(const QPainter &painter);

} // namespace navro::library
