#pragma once

class QWidget;

namespace navro::ui {

// Moving the keyboard focus among the items of a row or a grid (poster cards) with the arrow keys.
// An item is a widget marked with setItem; its group is the content of the nearest scroll area
// around it (a row of its own, a grid), else its parent. Left and Right go to the nearest item
// beside it on the same line; Up and Down to the nearest item on the line above or below. There is
// no wrapping: at the end of a line the key does nothing.
class ArrowFocus
{
public:
    static void setItem(QWidget *item);
    static bool isItem(const QWidget *widget);
    // Moves the focus from `item` for the arrow `key`; false when no item lies that way (the key is
    // then the caller's to pass on).
    static bool move(QWidget *item, int key);
    // Scrolls every scroll area around `widget` (innermost first) so that it shows.
    static void ensureVisible(QWidget *widget);
};

} // namespace navro::ui
