#pragma once

#include "app/profile/xp_event.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace navro::profile {

// One page of the experience history (/user/xp/history).
struct XpHistoryPage
{
    static constexpr int pageSize = 20;

    QList<XpEvent> events;
    bool hasMore = false;
    std::optional<QDateTime> historySince;

    // FormatError when `events` is not a list of objects or an event is unreadable.
    static XpHistoryPage fromJson(const QJsonObject &json);
    // No events, no more.
    static XpHistoryPage empty() { return {}; }
};

} // namespace navro::profile
