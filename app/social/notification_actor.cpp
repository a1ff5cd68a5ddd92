#include "app/social/notification_actor.h"

#include "app/core/records/json_readers.h"

namespace navro {

namespace {

std::optional<QString> textOrNone(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

NotificationActor NotificationActor::fromJson(const QJsonObject &json)
{
    NotificationActor actor;
    actor.id = jsonToInt(json.value(QLatin1String("id")));
    actor.username = textOrNone(json.value(QLatin1String("username")));
    actor.name = textOrNone(json.value(QLatin1String("name")));
    actor.avatar = textOrNone(json.value(QLatin1String("avatar")));
    return actor;
}

QString NotificationActor::displayName() const
{
    if (name && !name->isEmpty())
        return *name;
    if (username && !username->isEmpty())
        return *username;
    return QStringLiteral("Someone");
}

} // namespace navro
