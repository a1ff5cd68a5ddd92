/*
 * Turns the service's answer for one history page into an XpHistoryPage. A malformed event fails
 * the whole page.
 */
#include "app/profile/xp_history_page.h"

#include "app/core/records/json_readers.h"
#include "app/profile/xp_json_rules.h"

namespace navro::profile {

XpHistoryPage XpHistoryPage::fromJson(const QJsonObject &answer)
{
    const QJsonObject json = XpJsonRules::dataOrSelf(answer);
    XpHistoryPage page;
    for (const QJsonObject &event : XpJsonRules::objects(json, QStringLiteral("events")))
        page.events.append(XpEvent::fromJson(event));
    page.hasMore = XpJsonRules::flag(json, QStringLiteral("has_more"));
    const QJsonValue since = json.value(QLatin1String("history_since"));
    // A member of another kind counts as missing, so a bad start date never fails the page.
    page.historySince = since.isString() ? parseDateOrNull(since) : std::nullopt;
    return page;
}

} // namespace navro::profile
