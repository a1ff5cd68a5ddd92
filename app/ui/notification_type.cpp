/*
 * Maps each toast kind to its name, duration, title, colour and badge glyph. The functions are
 * independent and keep no state. The switches have no default branch, so a compiler can warn when
 * a new kind is not handled; info leaves the switch and gets the final return, as would a value
 * outside the enum.
 */
#include "app/ui/notification_type.h"

#include "app/ui/style.h"

namespace navro::ui {

QString toString(NotificationType type)
{
    switch (type) {
    case NotificationType::success:
        return QStringLiteral("NotificationType.success");
    case NotificationType::error:
        return QStringLiteral("NotificationType.error");
    case NotificationType::warning:
        return QStringLiteral("NotificationType.warning");
    case NotificationType::info:
        break;
    }
    return QStringLiteral("NotificationType.info");
}

QString toString(NotificationCharacter slot)
{
    // Only first is tested, so a third slot would be named second until it is added here.
    return slot == NotificationCharacter::first ? QStringLiteral("NotificationCharacter.first")
                                                : QStringLiteral("NotificationCharacter.second");
}

int defaultToastDurationMs(NotificationType type)
{
    // Errors stay a second longer than the other kinds.
    return type == NotificationType::error ? 4000 : 3000;
}

QString defaultToastTitle(NotificationType type)
{
    switch (type) {
    case NotificationType::success:
        return QStringLiteral("Success");
    case NotificationType::error:
        return QStringLiteral("Error");
    case NotificationType::warning:
        return QStringLiteral("Warning");
    case NotificationType::info:
        break;
    }
    // An empty title is a valid answer here, so callers must be ready to show a toast without one.
    return QString();
}

QColor toastKindColor(NotificationType type)
{
    switch (type) {
    case NotificationType::success:
        return style::toastSuccess;
    case NotificationType::error:
        return style::toastError;
    case NotificationType::warning:
        return style::toastWarning;
    case NotificationType::info:
        break;
    }
    return style::toastInfo;
}

QString toastKindIcon(NotificationType type)
{
    switch (type) {
    case NotificationType::success:
        return QStringLiteral("check");
    case NotificationType::error:
        return QStringLiteral("close");
    case NotificationType::warning:
        return QStringLiteral("priority_high");
    case NotificationType::info:
        break;
    }
    return QStringLiteral("outlined/info");
}

} // namespace navro::ui
