/*
 * Builds a chapter from a decoded JSON object field by field, so one missing value does not reject
 * the rest.
 */
#include "app/catalog/manga_chapter.h"

#include "app/core/records/json_readers.h"

namespace navro {

MangaChapter MangaChapter::fromJson(const QJsonObject &json)
{
    // An absent member and an explicit null count alike as not present.
    const auto present = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return !value.isUndefined() && !value.isNull();
    };
    MangaChapter chapter;
    chapter.id = jsonToInt(json.value(QLatin1String("id")));
    chapter.mangaId = jsonToInt(json.value(QLatin1String("manga_id")));
    // Left unset when not present, which keeps "no volume" distinct from a volume id of 0.
    if (present("volume_id"))
        chapter.volumeId = jsonToInt(json.value(QLatin1String("volume_id")));
    chapter.chapterNumber = jsonToDouble(json.value(QLatin1String("chapter_number")));
    if (present("title"))
        chapter.title = jsonTextForm(json.value(QLatin1String("title")));
    if (present("release_date"))
        chapter.releaseDate = jsonTextForm(json.value(QLatin1String("release_date")));
    chapter.views = jsonToInt(json.value(QLatin1String("view")));
    return chapter;
}

} // namespace navro
