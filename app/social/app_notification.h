#pragma once

#include "app/social/notification_actor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// One in-application notification.
struct AppNotification
{
    qint64 id = 0;
    QString type = QStringLiteral("unknown");
    bool isRead = false;
    std::optional<QDateTime> created;
    // The post, user or request the notification is about.
    std::optional<qint64> actionId;
    std::optional<NotificationActor> actor;
    // The requested content's name in request notifications.
    std::optional<QString> icon;
    std::optional<QString> body;

    // Never fails: absent or unreadable values give the defaults above. "created" is read from an
    // ISO-8601 text (without a zone it is local time); other kinds give none.
    static AppNotification fromJson(const QJsonObject &json);
    // A copy marked read; every other field kept.
    AppNotification asRead() const;
};

} // namespace navro
