#pragma once

class QPalette;
class QWidget;

namespace navro::host {

// True when the palette is a dark one (light text on a dark window background).
bool isDarkPalette(const QPalette &palette);

// Gives the window's frame the user's light or dark look. On Windows this is the frame's
// dark-mode attribute from the user's app theme; on X11 the frame hint window managers read
// ("_GTK_THEME_VARIANT"), from the desktop's palette. Changes nothing when the theme cannot be
// read. Returns whether the frame was set dark.
bool applyWindowTheme(QWidget *window);

} // namespace navro::host
