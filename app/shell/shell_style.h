#pragma once

// The chrome's own colours: what only the rail, its tooltips, the drawer and the palette use.
// Colours the whole application shares come from the UI kit's style.

#include "app/ui/style.h"

#include <QColor>

namespace navro::shell::style {

// The rail's tooltip: the pop-over fill, nearly opaque, with a faint border.
inline const QColor tooltipFill = ui::style::withAlpha(ui::style::popoverCardFill, 245);
inline const QColor tooltipBorder = ui::style::white(31);
// The drop shadow under the account drawer's card.
inline const QColor drawerShadow = ui::style::blackF(115.0 / 255.0);

} // namespace navro::shell::style
