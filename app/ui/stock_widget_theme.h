#pragma once

// The application's one dark theme for what Qt itself draws: scroll bars, menus, tool tips, line
// edits, check boxes, message boxes and file dialogs. Given to the whole application at start, so
// that no light system widget shows anywhere, whatever the system's own light or dark mode.

#include <QPalette>
#include <QString>

namespace navro::ui {

class StockWidgetTheme
{
public:
    // Near-black surfaces with white text, the violet accent (white text on it) for selections
    // and focus, red for errors, faint lines; disabled text dimmed.
    static QPalette palette();
    // The roles the palette cannot carry: the kit's thin scroll bars, the pop-over look of menus
    // and tool tips. Given to the dialogs the application opens itself (file dialogs); never to
    // the whole application, whose widgets draw their own backgrounds.
    static QString styleSheet();
    // The widget style the theme is drawn with (one that follows the palette on every platform).
    static QString styleName();
    // Gives the running application the style and the palette (tool tips included). Widgets
    // that set their own colours keep them.
    static void applyToApplication();
};

} // namespace navro::ui
