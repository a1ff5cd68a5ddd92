#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// One volume of a manga, as the volume filter lists it.
struct MangaVolume
{
    qint64 id = 0;
    qint64 mangaId = 0;
    QString volumeNumber;
    QString title;
    std::optional<QString> created;

    // Lenient: numbers that cannot be read are 0, missing texts empty (or none).
    static MangaVolume fromJson(const QJsonObject &json);

    bool operator==(const MangaVolume &) const = default;
};

} // namespace navro
