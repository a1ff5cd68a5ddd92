#pragma once

// The sign-in page's own colours: the provider buttons in their brands' colours. Colours the
// whole application shares come from the UI kit's style.

#include "app/ui/brand_style.h"
#include "app/ui/style.h"

#include <QColor>

namespace navro::auth::style {

inline const QColor googleButtonFill = ui::style::primaryText;
inline const QColor googleButtonHoverFill {0xF1, 0xF1, 0xF4};
inline const QColor googleButtonText {0x1F, 0x1F, 0x1F};
inline const QColor discordBlurple = ui::style::discordBlurple;
inline const QColor discordButtonText = ui::style::primaryText;

} // namespace navro::auth::style
