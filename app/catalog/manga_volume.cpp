/*
 * Builds a volume from a decoded JSON object, giving each field its own fallback.
 */
#include "app/catalog/manga_volume.h"

#include "app/core/records/json_readers.h"

namespace navro {

namespace {

// Maps absent and null to an empty string before the conversion is reached.
QString textOf(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() ? QString() : jsonTextForm(value);
}

} // namespace

MangaVolume MangaVolume::fromJson(const QJsonObject &json)
{
    MangaVolume volume;
    volume.id = jsonToInt(json.value(QLatin1String("id")));
    volume.mangaId = jsonToInt(json.value(QLatin1String("manga_id")));
    volume.volumeNumber = textOf(json.value(QLatin1String("volume_number")));
    volume.title = textOf(json.value(QLatin1String("title")));
    // Checked apart from textOf because the field is optional: a missing value stays unset instead
    // of becoming an empty string.
    const QJsonValue created = json.value(QLatin1String("created"));
    if (!created.isUndefined() && !created.isNull())
        volume.created = jsonTextForm(created);
    return volume;
}

} // namespace navro
