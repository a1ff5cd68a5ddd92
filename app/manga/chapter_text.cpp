/*
 * Turns a chapter's number and title into display text; the labels all take their digits from
 * number(), so a chapter is numbered alike in each.
 */
#include "app/manga/chapter_text.h"

#include <cmath>

namespace navro {

QString ChapterText::number(double chapterNumber)
{
    // NaN and the infinities have no digits to show and would otherwise print as "nan" or "inf".
    if (!std::isfinite(chapterNumber))
        return QStringLiteral("0");
    // 12.0 equals its truncated value and gives "12"; 12.5 differs from 12 and falls through to
    // "12.5".
    if (chapterNumber == std::trunc(chapterNumber))
        return QString::number(chapterNumber, 'f', 0);
    return QString::number(chapterNumber, 'f', 1);
}

QString ChapterText::heading(const MangaChapter &chapter)
{
    QString text = QStringLiteral("Chapter ") + number(chapter.chapterNumber);
    if (!chapter.title.isEmpty())
        text += QStringLiteral(" - ") + chapter.title;
    return text;
}

QString ChapterText::menuEntry(const MangaChapter &chapter)
{
    QString text = QStringLiteral("Ch. ") + number(chapter.chapterNumber);
    if (!chapter.title.isEmpty())
        text += QStringLiteral(" - ") + chapter.title;
    return text;
}

QString ChapterText::rowTitle(const MangaChapter &chapter)
{
    return chapter.title.isEmpty() ? QStringLiteral("Chapter ") + number(chapter.chapterNumber)
                                   : chapter.title;
}

} // namespace navro
