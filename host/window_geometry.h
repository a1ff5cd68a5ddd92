#pragma once

#include <QRect>

namespace navro::host {

// The window's first physical geometry: the logical origin and size scaled by dpi / 96 and each
// truncated toward zero (at 120 DPI, 10 becomes 12.5 and then 12).
QRect physicalWindowRect(QPoint logicalOrigin, QSize logicalSize, int dpi);

// The window's logical geometry: origin (10, 10), 1280 × 720.
inline constexpr QPoint windowOrigin {10, 10};
inline constexpr QSize windowSize {1280, 720};

} // namespace navro::host
