#pragma once

#include <QString>

namespace navro::ui {

// A tooltip that shows text exactly as written. Qt renders a tooltip as rich text whenever it
// looks like HTML, so text from the service or from users (names, titles, post texts) goes
// through here before setToolTip: its markup characters are escaped and shown literally. An
// empty text stays empty (no tooltip).
QString plainToolTip(const QString &text);

} // namespace navro::ui
