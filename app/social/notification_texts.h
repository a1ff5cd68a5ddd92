#pragma once

#include "app/social/app_notification.h"

#include <QDateTime>
#include <optional>

namespace navro {

// Where opening a notification leads.
enum class NotificationTarget { discussion, profile, request, none };

// By exact type: "comment"/"discussion"/"reply" → discussion with an action id;
// "challenge"/"mention"/"friend_request" → profile with an action id; "follow" → profile with an
// action id or an actor; the request types and any type that begins with "request" → request;
// anything else (or a missing id) → none.
NotificationTarget notificationTarget(const AppNotification &notification);

// The sentence of a notification: its body when not empty, else built from the type, the actor's
// name and the requested content's name (the `icon` text, "Content" when empty).
QString notificationMessage(const AppNotification &notification);

// "Just now" (under a minute, or in the future), "5m ago", "3h ago", "2d ago", else "Jan 5";
// empty without a time.
QString formatNotificationTime(const std::optional<QDateTime> &time, const QDateTime &now);
QString formatNotificationTime(const std::optional<QDateTime> &time);

} // namespace navro
