/*
 * Turns a notification's JSON object into a value, field by field, so that one unusable field
 * leaves the others intact.
 */
#include "app/social/app_notification.h"

#include "app/core/records/json_readers.h"

namespace navro {

namespace {

// Keeps an empty string as a value; only a missing or non-string entry gives none.
std::optional<QString> textOrNone(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

AppNotification AppNotification::fromJson(const QJsonObject &json)
{
    AppNotification n;
    n.id = jsonToInt(json.value(QLatin1String("id")));
    const QJsonValue type = json.value(QLatin1String("type"));
    if (type.isString())
        n.type = type.toString();
    const QJsonValue read = json.value(QLatin1String("is_read"));
    // Only a JSON true counts as read; a number 1 or the text "true" leaves the notification
    // unread.
    n.isRead = read.isBool() && read.toBool();
    const QJsonValue created = json.value(QLatin1String("created"));
    if (created.isString() && !created.toString().isEmpty())
        n.created = parseIsoDateTime(created.toString());
    n.actionId = jsonToIntOrNull(json.value(QLatin1String("action_id")));
    const QJsonValue actor = json.value(QLatin1String("actor"));
    // A null or non-object actor leaves the field empty instead of building an actor from nothing.
    if (actor.isObject())
        n.actor = NotificationActor::fromJson(actor.toObject());
    n.icon = textOrNone(json.value(QLatin1String("icon")));
    n.body = textOrNone(json.value(QLatin1String("body")));
    return n;
}

AppNotification AppNotification::asRead() const
{
    AppNotification copy = *this;
    copy.isRead = true;
    return copy;
}

} // namespace navro
