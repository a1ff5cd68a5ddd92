#pragma once

#include <QIcon>

namespace navro::host {

// The program's icon at every size the window system asks for (16 to 256 pixels): the window's
// title bar, the task bar and the window switcher show it.
QIcon programIcon();

} // namespace navro::host
