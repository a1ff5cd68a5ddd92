/*
 * Turns a logical window rectangle into physical pixels, with 96 DPI as scale 1.
 */
#include "host/window_geometry.h"

namespace navro::host {

namespace {

int scaled(int logical, double scale)
{
    return static_cast<int>(logical * scale); // truncates toward zero
}

} // namespace

QRect physicalWindowRect(QPoint logicalOrigin, QSize logicalSize, int dpi)
{
    const double scale = dpi / 96.0;
    // At 120 DPI the scale is 1.25, so 1280 × 720 becomes 1600 × 900.
    return QRect(scaled(logicalOrigin.x(), scale), scaled(logicalOrigin.y(), scale),
        scaled(logicalSize.width(), scale), scaled(logicalSize.height(), scale));
}

} // namespace navro::host
