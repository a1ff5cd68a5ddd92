/*
 * Reads one history entry, tolerating an unreadable id, amount or date.
 */
#include "app/profile/xp_event.h"

#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

namespace navro::profile {

XpEvent XpEvent::fromJson(const QJsonObject &json)
{
    XpEvent e;
    // An unreadable id stays empty, while unreadable points become 0.
    e.id = jsonToIntOrNull(json.value(QLatin1String("id")));
    e.xp = jsonToIntOrNull(json.value(QLatin1String("xp"))).value_or(0);
    e.action = XpJsonRules::text(json, QStringLiteral("action"), e.action);
    const QJsonValue created = json.value(QLatin1String("created"));
    // Only a text is parsed; a number leaves the date empty.
    e.createdAt = created.isString() ? parseDateOrNull(created) : std::nullopt;
    return e;
}

} // namespace navro::profile
