#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// One chapter of a manga; chapter numbers may carry fractions (10.5).
struct MangaChapter
{
    qint64 id = 0;
    qint64 mangaId = 0;
    std::optional<qint64> volumeId;
    double chapterNumber = 0;
    QString title;
    std::optional<QString> releaseDate;
    qint64 views = 0;

    // Lenient: numbers that cannot be read are 0, missing texts empty (or none).
    static MangaChapter fromJson(const QJsonObject &json);

    bool operator==(const MangaChapter &) const = default;
};

} // namespace navro
