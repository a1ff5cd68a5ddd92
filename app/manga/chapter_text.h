#pragma once

#include "app/catalog/manga_chapter.h"

#include <QString>

namespace navro {

// How chapters are named on the details screen and in the reader.
struct ChapterText
{
    // The number without decimals when whole (12), else with one decimal (12.5).
    static QString number(double chapterNumber);
    // "Chapter 12 - Title", or "Chapter 12" without a title (the reader's top bar).
    static QString heading(const MangaChapter &chapter);
    // "Ch. 12 - Title", or "Ch. 12" without a title (the reader's chapter menu).
    static QString menuEntry(const MangaChapter &chapter);
    // The title, or "Chapter 12" when it is empty (the details screen's chapter rows).
    static QString rowTitle(const MangaChapter &chapter);
};

} // namespace navro
