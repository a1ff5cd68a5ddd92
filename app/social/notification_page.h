#pragma once

#include "app/social/app_notification.h"

#include <QJsonObject>
#include <QList>

namespace navro {

// One page of the notifications list.
struct NotificationPage
{
    QList<AppNotification> items;
    bool hasMore = false;
    qint64 unread = 0;

    // Reads the answer's "data" object when there is one, else the answer itself:
    // "notifications" (entries that are not objects are left out), "has_more" (exactly true),
    // "unread" (lenient whole number, never below 0).
    static NotificationPage fromJson(const QJsonObject &json);
};

} // namespace navro
