#include "app/ui/hairline_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace navro::ui {

namespace {

// Long enough to keep the calls few, short enough that Qt paints a run on this thread.
constexpr int maxRunLength = 64;

bool onPixelCentre(double value)
{
    return std::abs(value - std::floor(value) - 0.5) < 1e-9;
}

void strokePlainly(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
}

// The pixels of column x from row first to row last, in runs short enough to stay on this thread.
void fillColumn(QPainter &painter, const QColor &colour, int x, int first, int last)
{
    for (int start = first; start <= last; start += maxRunLength)
        painter.fillRect(QRect(x, start, 1, std::min(maxRunLength, last - start + 1)), colour);
}

} // namespace

void strokeRoundedHairline(
    QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    painter.save();
    const QTransform::TransformationType transform = painter.deviceTransform().type();
    const bool wholePixels = transform <= QTransform::TxTranslate
        && onPixelCentre(rect.left() + painter.deviceTransform().dx())
        && onPixelCentre(rect.top() + painter.deviceTransform().dy())
        && onPixelCentre(rect.right()) == onPixelCentre(rect.left())
        && onPixelCentre(rect.bottom()) == onPixelCentre(rect.top());
    // The corner squares span the radius plus the pixel the line runs through.
    const int corner = int(std::ceil(radius)) + 1;
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::floor(rect.right()));
    const int bottom = int(std::floor(rect.bottom()));
    if (!wholePixels || radius < 0 || right - left + 1 < 2 * corner
        || bottom - top + 1 < 2 * corner) {
        strokePlainly(painter, rect, radius, colour);
        painter.restore();
        return;
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const QRect corners[] = {
        QRect(left, top, corner, corner),
        QRect(right - corner + 1, top, corner, corner),
        QRect(left, bottom - corner + 1, corner, corner),
        QRect(right - corner + 1, bottom - corner + 1, corner, corner),
    };
    for (const QRect &square : corners) {
        painter.save();
        painter.setClipRect(square, Qt::IntersectClip);
        strokePlainly(painter, rect, radius, colour);
        painter.restore();
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    // A row is one span whatever its length; a column is one span per pixel.
    const int width = right - left + 1 - 2 * corner;
    if (width > 0) {
        painter.fillRect(QRect(left + corner, top, width, 1), colour);
        painter.fillRect(QRect(left + corner, bottom, width, 1), colour);
    }
    fillColumn(painter, colour, left, top + corner, bottom - corner);
    fillColumn(painter, colour, right, top + corner, bottom - corner);
    painter.restore();
}

} // namespace navro::ui
