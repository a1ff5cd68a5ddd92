#pragma once

#include "app/ui/icon_set.h"

#include <QColor>
#include <QString>

namespace navro::ui {

// The kind of a toast, in this order.
enum class NotificationType { success = 0, error = 1, warning = 2, info = 3 };

// The mascot slot of a toast; toasts alternate between the two.
enum class NotificationCharacter { first, second };

// "NotificationType.error", "NotificationCharacter.first".
QString toString(NotificationType type);
QString toString(NotificationCharacter slot);

// Default duration, title (empty for info), colour and badge glyph of a kind.
int defaultToastDurationMs(NotificationType type);
QString defaultToastTitle(NotificationType type);
QColor toastKindColor(NotificationType type);
QString toastKindIcon(NotificationType type);

} // namespace navro::ui
