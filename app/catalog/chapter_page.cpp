/*
 * Reads one chapter page from the service's JSON, mapping its snake_case members to the struct and
 * leaving the image URL empty when it is absent or null.
 */
#include "app/catalog/chapter_page.h"

#include "app/core/records/json_readers.h"

namespace navro {

ChapterPage ChapterPage::fromJson(const QJsonObject &json)
{
    ChapterPage page;
    page.id = jsonToInt(json.value(QLatin1String("id")));
    page.chapterId = jsonToInt(json.value(QLatin1String("chapter_id")));
    page.pageIndex = jsonToInt(json.value(QLatin1String("page_index")));
    const QJsonValue url = json.value(QLatin1String("image_url"));
    if (!url.isUndefined() && !url.isNull())
        page.imageUrl = jsonTextForm(url);
    return page;
}

} // namespace navro
