#pragma once

#include <QList>

class QWidget;

namespace navro::community {

// Puts the Tab stops of `items` (each item's focusable children, top to bottom and left to right)
// into the window's Tab order right after `anchor`, item after item. Lists that build their rows
// as they come into view use it so that Tab follows what is shown, not the order rows were made.
// `anchor` needs a focus policy; a hidden anchor is never stopped at.
void orderTabStops(QWidget *anchor, const QList<QWidget *> &items);

} // namespace navro::community
