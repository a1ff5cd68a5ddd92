#pragma once

#include <QColor>

namespace navro::profile::style {

// The far end of the profile banner's gradient.
inline const QColor bannerDeep {0x1E, 0x1B, 0x4B};

} // namespace navro::profile::style
