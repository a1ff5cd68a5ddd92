#pragma once

// The profile area's own colours. Colours the whole application shares come from the UI kit's
// style.

#include "app/ui/style.h"

#include <QColor>

namespace navro::profile::style {

// The outline of the level pill on the avatar.
inline const QColor outline = ui::style::white(30);
// The circles of the mutual followers' stack.
inline const QColor mutualCircleFill {0x2A, 0x2A, 0x35};

// The far end of the profile banner's gradient.
inline const QColor bannerDeep {0x1E, 0x1B, 0x4B};

} // namespace navro::profile::style
