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

// The preset avatars' gradients: top-left colour and the deep bottom-right colour of each, and the
// figure drawn over them.
inline const QColor presetTops[]
    = {ui::style::accent, ui::style::cyan, ui::style::amber, ui::style::positive};
inline const QColor presetBottoms[]
    = {ui::style::accentDark, {0x1E, 0x3A, 0x8A}, {0xB4, 0x53, 0x09}, {0x14, 0x53, 0x2D}};
inline const QColor presetFigure = ui::style::white(220);

} // namespace navro::profile::style
