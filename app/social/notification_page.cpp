#include "app/social/notification_page.h"

#include "app/core/records/json_readers.h"

#include <QJsonArray>

namespace navro {

NotificationPage NotificationPage::fromJson(const QJsonObject &json)
{
    const QJsonValue data = json.value(QLatin1String("data"));
    const QJsonObject source = data.isObject() ? data.toObject() : json;
    NotificationPage page;
    for (const QJsonValue &entry : source.value(QLatin1String("notifications")).toArray())
        if (entry.isObject())
            page.items.append(AppNotification::fromJson(entry.toObject()));
    const QJsonValue more = source.value(QLatin1String("has_more"));
    page.hasMore = more.isBool() && more.toBool();
    page.unread = qMax<qint64>(0, jsonToInt(source.value(QLatin1String("unread"))));
    return page;
}

} // namespace navro
