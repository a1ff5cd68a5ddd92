/*
 * Reads a person's two follow figures from a JSON object and gives zeros for any other kind of
 * value.
 */
#include "app/social/follow_counts.h"

#include "app/core/records/json_readers.h"

#include <QJsonObject>

namespace navro {

FollowCounts FollowCounts::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject json = value.toObject();
    return {jsonToInt(json.value(QLatin1String("followers"))),
        jsonToInt(json.value(QLatin1String("following")))};
}

} // namespace navro
