#pragma once

#include <QPalette>
#include <QString>

class QWidget;

namespace navro::shell {

// The application's one dark theme, whatever the system's mode: violet accent with white text
// on it, red for errors, near-black surfaces, faint dividers, white icons.
class AppTheme
{
public:
    static QPalette palette();
    // Gives w (and its children) the theme's palette; screens draw their own controls.
    static void apply(QWidget *w);
};

} // namespace navro::shell
