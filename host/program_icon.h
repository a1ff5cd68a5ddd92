#pragma once

#include <QIcon>

namespace navro::host {

class HostWindow;

// The largest size of the program's icon that a title bar or a task bar shows, in
// device-independent pixels; the larger ones are for the window switcher.
inline constexpr int programIconBarSize = 64;

// The program's icon at the sizes rendered at build time (16 to 256 pixels) up to `largest`.
QIcon programIcon(int largest = 256);

// Gives the program the icon at every size once `window` has its first frame on screen. The
// window is made with the sizes up to programIconBarSize at the screens' scale: at scale 1 the
// larger ones are nine tenths of the icon's pixels, which the window system would otherwise take,
// copied and sent, before the window can draw anything.
void completeProgramIconAfterFirstFrame(HostWindow &window);

} // namespace navro::host
