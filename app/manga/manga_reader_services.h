#pragma once

// What the manga area uses of other areas that it may not include; the composition root sets it
// once. Every member is optional: a missing one is skipped.

#include <QString>
#include <functional>

namespace navro {

// What the reader tells the activity status while a chapter is open.
struct ReadingActivity
{
    qint64 mangaId = 0;
    QString mangaTitle;
    double chapterNumber = 0;
    QString chapterTitle;

    bool operator==(const ReadingActivity &) const = default;
};

struct MangaReaderServices
{
    // UserStatusReporter::setActivity with type "manga", and clearActivity. Failures are the
    // callee's to swallow.
    std::function<void(const ReadingActivity &)> setReading;
    std::function<void()> clearReading;
};
void setMangaReaderServices(MangaReaderServices services);
const MangaReaderServices &mangaReaderServices();

} // namespace navro
