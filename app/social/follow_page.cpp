#include "app/social/follow_page.h"

#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <exception>

namespace navro {

FollowPage FollowPage::fromJson(const QJsonObject &json)
{
    const QJsonValue data = json.value(QLatin1String("data"));
    const QJsonObject source = data.isObject() ? data.toObject() : json;
    FollowPage page;
    const QJsonArray users = source.value(QLatin1String("users")).toArray();
    for (const QJsonValue &entry : users) {
        if (!entry.isObject())
            continue;
        try {
            page.users.append(FollowSummary::fromJson(entry.toObject()));
        } catch (const std::exception &) {
            // A row the rules cannot read is left out; the rest of the page still shows.
        }
    }
    page.counts = FollowCounts::fromJson(source.value(QLatin1String("counts")));
    page.limit = qMax<qint64>(0, jsonToInt(source.value(QLatin1String("limit"))));
    return page;
}

} // namespace navro
