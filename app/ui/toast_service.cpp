/*
 * Runs the toast queue as a chain of callbacks, not a blocking loop. enqueue stores a request and
 * starts a drain; showNext turns the first usable request into a banner and returns. The banner's
 * callback or a safety timer then calls removeToast, which shows the next. Both pass the toast's
 * id, so whichever comes second finds nothing to do. All functions share one QueueState without a
 * lock, so they belong on the GUI thread, like the widgets they handle.
 */
#include "app/ui/toast_service.h"

#include "app/ui/animation_driver.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"
#include "app/ui/toast_banner.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <deque>
#include <map>

namespace navro::ui {

namespace {

// A screen inside a navigator, or a dialog or sheet over a window that holds one (those lie in
// the window's overlay, outside every navigator).
bool hasNavigator(QWidget *context)
{
    return Navigator::of(context) || context->window()->findChild<Navigator *>();
}

// May wait behind earlier toasts, so the context is a QPointer that turns null if the screen is
// destroyed meanwhile. The slot is fixed when queued, not when shown.
struct ToastRequest
{
    QPointer<QWidget> context;
    QString message;
    NotificationType kind;
    std::optional<QString> title;
    int durationMs;
    NotificationCharacter slot;
};

struct ActiveToast
{
    QPointer<ToastBanner> banner;
    quint64 safetyTimer = 0;
    quint64 generation = 0;
    bool removed = false;
};

struct QueueState
{
    std::deque<ToastRequest> queue;
    bool draining = false;
    NotificationCharacter lastSlot = NotificationCharacter::first;
    // Each drain loop has its own generation; clearQueue ends the current loop, so a loop
    // started afterwards is never joined by the old one when its toast goes. The banner of the
    // ended loop may still be on screen: the new loop waits for it to go, as every banner rests
    // in the same corner.
    quint64 generation = 0;
    // Ids start at 1, so 0 in newest means no toast. They are not reused, so a late callback
    // cannot hit a later banner.
    quint64 nextToastId = 1;
    std::map<quint64, ActiveToast> active;
    quint64 newest = 0;
    QPointer<QWidget> clearanceOwner;
    int clearance = 0;
};

QueueState &state()
{
    static QueueState s;
    return s;
}

} // namespace

NotificationCharacter ToastService::nextSlot()
{
    // Flips before returning: from the initial first, successive requests get second, first,
    // second.
    auto &s = state();
    s.lastSlot = s.lastSlot == NotificationCharacter::first ? NotificationCharacter::second
                                                            : NotificationCharacter::first;
    return s.lastSlot;
}

void ToastService::enqueue(QWidget *context, const QString &message, NotificationType kind,
    std::optional<QString> title, int durationMs)
{
    if (message.trimmed().isEmpty())
        return;
    const NotificationCharacter slot = nextSlot();
    state().queue.push_back(
        ToastRequest {context, message, kind, std::move(title), durationMs, slot});
    startDrain();
}

void ToastService::clearQueue()
{
    auto &s = state();
    s.queue.clear();
    s.draining = false;
    ++s.generation;
}

bool ToastService::isDraining()
{
    return state().draining;
}

int ToastService::pendingCount()
{
    return int(state().queue.size());
}

NotificationCharacter ToastService::lastSlot()
{
    return state().lastSlot;
}

ToastBanner *ToastService::currentBanner()
{
    auto &s = state();
    auto it = s.active.find(s.newest);
    return it == s.active.end() ? nullptr : it->second.banner.data();
}

void ToastService::setBottomClearance(QWidget *owner, int pixels)
{
    auto &s = state();
    pixels = std::max(0, pixels);
    // With owner A at 80, a call with (B, 0) is ignored, while (B, 60) takes over from A.
    if (pixels == 0 && owner != s.clearanceOwner)
        return; // another screen's clearance stays
    if (owner == s.clearanceOwner && pixels == s.clearance)
        return;
    const auto placeAll = [] {
        for (auto &[id, toast] : state().active)
            if (ToastBanner *banner = toast.banner.data(); banner && banner->parentWidget())
                banner->placeIn(banner->parentWidget()->size());
    };
    // Each owner is watched once, however often the clearance passes between screens.
    static const char *const watchedProperty = "navroToastClearanceWatched";
    if (owner && !owner->property(watchedProperty).toBool()) {
        owner->setProperty(watchedProperty, true);
        QObject::connect(owner, &QObject::destroyed, owner, [placeAll](QObject *gone) {
            auto &now = state();
            // A QPointer is already null when destroyed is emitted, so a null owner is handled as
            // the one going. If another live screen has taken over, its clearance stays.
            if (now.clearanceOwner == gone || !now.clearanceOwner) {
                now.clearanceOwner = nullptr;
                now.clearance = 0;
                placeAll();
            }
        });
    }
    s.clearanceOwner = owner;
    s.clearance = pixels;
    placeAll();
}

int ToastService::bottomClearance()
{
    const auto &s = state();
    const QWidget *owner = s.clearanceOwner.data();
    // A hidden owner gives 0 but keeps its stored clearance, which counts again once it is
    // visible.
    return owner && owner->isVisible() ? s.clearance : 0;
}

void ToastService::resetForTests()
{
    auto &s = state();
    clearQueue();
    // Emptied before the banners are deleted: their destructors call back into removeToast, which
    // would otherwise erase entries from the map being walked here.
    std::map<quint64, ActiveToast> active;
    active.swap(s.active);
    for (auto &[id, toast] : active) {
        AnimationDriver::instance().cancel(toast.safetyTimer);
        toast.removed = true;
        delete toast.banner.data();
    }
    s.lastSlot = NotificationCharacter::first;
    s.newest = 0;
    s.clearanceOwner = nullptr;
    s.clearance = 0;
}

void ToastService::startDrain()
{
    auto &s = state();
    if (s.draining || s.queue.empty())
        return;
    s.draining = true;
    // If a banner is left over from a cleared drain, only the flag is set, and removeToast calls
    // showNext when that banner goes. Showing one here would put two in the same corner.
    if (s.active.empty())
        showNext(s.generation);
}

void ToastService::showNext(quint64 generation)
{
    auto &s = state();
    if (generation != s.generation)
        return;
    // Unusable requests are dropped and the search goes on. The first usable one is shown, and the
    // function returns with draining still true.
    while (!s.queue.empty()) {
        ToastRequest request = std::move(s.queue.front());
        s.queue.pop_front();
        QWidget *context = request.context.data();
        if (!context || !hasNavigator(context))
            continue;
        OverlayLayer *overlay = OverlayLayer::of(context);
        if (!overlay)
            continue;

        const quint64 id = s.nextToastId++;
        auto *banner = new ToastBanner(request.message, request.kind, request.title,
            request.durationMs, request.slot, [id]() { ToastService::removeToast(id); });
        ActiveToast &toast = s.active[id];
        toast.banner = banner;
        toast.generation = generation;
        s.newest = id;
        overlay->insert(banner);
        banner->placeIn(overlay->host()->size());
        // The banner is the connection's context object, so Qt drops the connection with it and
        // the captured pointer is not used afterwards.
        QObject::connect(overlay, &OverlayLayer::hostResized, banner,
            [banner](QSize size) { banner->placeIn(size); });
        toast.safetyTimer = AnimationDriver::instance().schedule(
            qint64(request.durationMs) + style::toastSafetyExtraMs, nullptr,
            [id]() { ToastService::removeToast(id); });
        return;
    }
    s.draining = false;
}

void ToastService::removeToast(quint64 toastId)
{
    auto &s = state();
    auto it = s.active.find(toastId);
    if (it == s.active.end() || it->second.removed)
        return;
    // Copied and erased before anything else, so a second call for the same id ends at the lookup
    // above.
    ActiveToast toast = it->second;
    s.active.erase(it);
    AnimationDriver::instance().cancel(toast.safetyTimer);
    // A call from the banner's own destructor must not hide it or schedule another deletion.
    // Otherwise deleteLater is used because the banner's callback may still be on the stack.
    if (ToastBanner *banner = toast.banner.data(); banner && !banner->isBeingDestroyed()) {
        banner->hide();
        banner->deleteLater();
    }
    // Ids grow, so the map's last entry is the most recent toast left.
    if (s.newest == toastId)
        s.newest = s.active.empty() ? 0 : s.active.rbegin()->first;
    // The next toast of the running loop, whether this one was its own or was left on screen by
    // a loop that clearQueue ended.
    if (s.draining && s.active.empty())
        showNext(s.generation);
}

// value_or fills in only a missing title; an empty string from the caller is kept.
void showSuccessToast(
    QWidget *context, const QString &message, std::optional<QString> title, int durationMs)
{
    ToastService::enqueue(context, message, NotificationType::success,
        title.value_or(defaultToastTitle(NotificationType::success)), durationMs);
}

void showErrorToast(
    QWidget *context, const QString &message, std::optional<QString> title, int durationMs)
{
    ToastService::enqueue(context, message, NotificationType::error,
        title.value_or(defaultToastTitle(NotificationType::error)), durationMs);
}

void showWarningToast(
    QWidget *context, const QString &message, std::optional<QString> title, int durationMs)
{
    ToastService::enqueue(context, message, NotificationType::warning,
        title.value_or(defaultToastTitle(NotificationType::warning)), durationMs);
}

void showInfoToast(
    QWidget *context, const QString &message, std::optional<QString> title, int durationMs)
{
    ToastService::enqueue(context, message, NotificationType::info, std::move(title), durationMs);
}

} // namespace navro::ui
