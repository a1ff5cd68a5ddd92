#pragma once

#include "app/ui/notification_type.h"

#include <QString>
#include <optional>

class QWidget;

namespace navro::ui {

class ToastBanner;

// The process-wide toast queue. Toasts show one at a time (never two banners at once), first in
// first out, in the lower right corner of the window of the screen that asked (above every
// navigator). Each stays for its duration, hides over the toast hide duration and is removed the
// toast removal delay after its dismissal; a safety timer removes it at the latest at its
// duration plus the safety margin (style::toastHideMs, toastRemoveDelayMs, toastSafetyExtraMs).
// A request whose screen (context) is gone, or that has no Navigator (enclosing it, or in the
// window whose dialog or sheet it is), is skipped.
// Nothing waits for a toast.
class ToastService
{
public:
    // Queues a toast; a message that is empty after trimming is ignored (and takes no slot).
    static void enqueue(QWidget *context, const QString &message, NotificationType kind,
        std::optional<QString> title = std::nullopt, int durationMs = 3000);
    // Drops every queued request not yet shown; the toast on screen stays until its own timers,
    // and a toast queued afterwards shows once it has gone.
    static void clearQueue();

    static bool isDraining();
    static int pendingCount();
    static NotificationCharacter lastSlot();
    // The newest toast on screen, or nullptr.
    static ToastBanner *currentBanner();
    // A screen with a bar of its own along the window's lower edge (the player's controls) keeps
    // the toasts above it: `pixels` up from the window's bottom, while `owner` lives and shows.
    // 0 clears it. Toasts on screen move at once.
    static void setBottomClearance(QWidget *owner, int pixels);
    // The room kept free at the window's bottom now.
    static int bottomClearance();
    // Tests: back to the state of a new process (queue empty, banners removed, slot `first`).
    static void resetForTests();

private:
    static NotificationCharacter nextSlot();
    static void startDrain();
    static void showNext(quint64 generation);
    static void removeToast(quint64 toastId);
};

// Success: 3 s, "Success"; error: 4 s, "Error"; warning: 3 s, "Warning"; info: 3 s, with the
// caller's title (none when not given). A title given as none falls back to the default.
void showSuccessToast(QWidget *context, const QString &message,
    std::optional<QString> title = std::nullopt, int durationMs = 3000);
void showErrorToast(QWidget *context, const QString &message,
    std::optional<QString> title = std::nullopt, int durationMs = 4000);
void showWarningToast(QWidget *context, const QString &message,
    std::optional<QString> title = std::nullopt, int durationMs = 3000);
void showInfoToast(QWidget *context, const QString &message,
    std::optional<QString> title = std::nullopt, int durationMs = 3000);

} // namespace navro::ui
