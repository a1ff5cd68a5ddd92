#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace navro::ui {

// Pages that cover the whole window (the player, the reader, a notification's post) have the
// window buttons floating over their top-right corner: the row the shell keeps above them under
// this object name. A control placed in that corner would sit under the Close button.
inline const QString windowButtonsObjectName = QStringLiteral("rootWindowButtons");

// How far in from its right edge the window buttons cover `w` now: 0 when they are hidden or do
// not reach it.
int windowButtonsOverlap(const QWidget *w);

// Calls `changed` (a turn of the event loop later, while `w` lives) whenever that overlap may have
// changed: `w` shown, resized or moved, or the buttons shown, hidden or moved.
void watchWindowButtons(QWidget *w, std::function<void()> changed);

} // namespace navro::ui
