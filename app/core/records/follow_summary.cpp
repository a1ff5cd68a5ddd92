/*
 * Reads and writes the short user entry, where only the username has a text default and the other
 * texts stay optional.
 */
#include "app/core/records/follow_summary.h"

#include "app/core/records/record_fields.h"

namespace navro {

using namespace records;

FollowSummary FollowSummary::fromJson(const QJsonObject &json)
{
    FollowSummary s;
    // An absent or unreadable id becomes 0 rather than an error.
    s.id = jsonToIntOrNull(json.value(QStringLiteral("id"))).value_or(0);
    s.username = textOr(json, QStringLiteral("username"), QString());
    s.name = optText(json, QStringLiteral("name"));
    s.avatar = optText(json, QStringLiteral("avatar"));
    const QJsonValue following = json.value(QStringLiteral("is_following"));
    // Only a JSON true counts; 1 or "true" gives false.
    s.isFollowing = following.isBool() && following.toBool();
    s.reason = optText(json, QStringLiteral("reason"));
    return s;
}

QJsonObject FollowSummary::toJson() const
{
    QJsonObject json {
        {QStringLiteral("id"), id},
        {QStringLiteral("username"), username},
        {QStringLiteral("name"), optionalToJson(name)},
        {QStringLiteral("avatar"), optionalToJson(avatar)},
        {QStringLiteral("is_following"), isFollowing},
    };
    // The key is left out entirely when unset, whereas name and avatar are written in either case.
    if (reason)
        json.insert(QStringLiteral("reason"), *reason);
    return json;
}

QString FollowSummary::displayName() const
{
    return name && !name->isEmpty() ? *name : username;
}

} // namespace navro
