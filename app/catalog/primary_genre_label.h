#pragma once

#include "app/core/records/content_item.h"

#include <QString>

namespace navro {

// A title's first genre as text: "Zuzad" when it has none; a text entry trimmed; an object's
// `name` trimmed ("Zuzad" without one); any other entry its text form.
QString primaryGenreLabel(const ContentItem &item);

// The item's genre names: an object entry's `name`, a text entry itself (others are skipped).
QStringList genreNames(const ContentItem &item);

} // namespace navro
