#pragma once

#include <QColor>

namespace navro::ui::style {

// The colours of the services the application links to, as their own marks use them.
inline const QColor discordBlurple {0x58, 0x65, 0xF2};
inline const QColor telegramBlue {0x22, 0x9E, 0xD9};

} // namespace navro::ui::style
