/*
 * Maps a reader mode to fixed texts, a short label or a qualified name; anything but horizontal
 * gets the vertical ones.
 */
#include "app/manga/reader_mode.h"

namespace navro {

QString readerModeLabel(ReaderMode mode)
{
    return mode == ReaderMode::horizontal ? QStringLiteral("Paged") : QStringLiteral("Webtoon");
}

QString readerModeText(ReaderMode mode)
{
    return mode == ReaderMode::horizontal ? QStringLiteral("ReaderMode.horizontal")
                                          : QStringLiteral("ReaderMode.verticalContinuous");
}

} // namespace navro
