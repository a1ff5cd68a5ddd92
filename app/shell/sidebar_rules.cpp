#include "app/shell/sidebar_rules.h"

#include "app/core/records/level_progress.h"

#include <QtGlobal>
#include <algorithm>

namespace navro::shell {

namespace {

// lower .. upper, where a range that is upside down yields its lower end.
double clampRange(double value, double lower, double upper)
{
    return std::max(lower, std::min(value, upper));
}

// A card beside the rail, opened by a trigger whose top edge is at triggerTop: its lower edge 10
// px above the trigger and its greatest height the space up to 8 px below the title bar (top), at
// least 240 where the window allows. It always stays between the title bar and the window's lower
// edge (8 px from each): a card that needs more room than the space above the trigger is lowered
// beside the rail instead of covering the title bar. Its ceiling is that band's top.
OverlayPlacement besideRail(double left, double triggerTop, double windowHeight, double top)
{
    const double bandTop = top + 8;
    const double bandBottom = windowHeight - 8;
    const double band = std::max(0.0, bandBottom - bandTop);
    const double preferredEdge = triggerTop - 10;
    const double maxHeight = std::min(std::max(preferredEdge - bandTop, 240.0), band);
    const double lowerEdge = clampRange(preferredEdge, bandTop + maxHeight, bandBottom);
    return {left, windowHeight - lowerEdge, maxHeight, bandTop};
}

} // namespace

QString SidebarRules::unreadBadgeText(int unread)
{
    if (unread < 1)
        return {};
    return unread < 100 ? QString::number(unread) : QStringLiteral("99+");
}

QString SidebarRules::notificationsTooltip(int unread)
{
    if (unread < 1)
        return QStringLiteral("Notifications");
    return QStringLiteral("Notifications (") + QString::number(unread) + QStringLiteral(" unread)");
}

int SidebarRules::level(const SidebarAuthView &view)
{
    if (!view.signedIn || !view.user)
        return 1;
    return LevelProgress::fromXp(view.user->xp.value_or(0)).level;
}

QString SidebarRules::avatarTooltip(const SidebarAuthView &view)
{
    if (!view.signedIn || !view.user)
        return QStringLiteral("Sign In / Profile");
    if (view.profilePending)
        return loadingProfileText;
    return view.user->username + QStringLiteral(" (Level ") + QString::number(level(view))
        + QStringLiteral(")");
}

QString SidebarRules::avatarName(const SidebarAuthView &view)
{
    if (view.signedIn && view.user)
        return view.user->username;
    return QStringLiteral("Guest User");
}

bool SidebarRules::isUpdateButtonShown(
    const std::optional<QString> &latestVersionName, bool updateCompleted)
{
    return latestVersionName.has_value() && !updateCompleted;
}

QString SidebarRules::updateTooltip(const QString &versionName)
{
    return QStringLiteral("Update Available (") + versionName + QStringLiteral(")");
}

OverlayPlacement SidebarRules::drawerPlacement(
    const std::optional<QRectF> &avatarBox, const QSizeF &window, double top)
{
    const double w = window.width();
    const double h = window.height();
    if (!avatarBox || avatarBox->isEmpty())
        return {74.0, h * 0.5 + 120.0, 640.0, std::nullopt};
    const QRectF box = *avatarBox;
    return besideRail(
        clampRange(box.x() + box.width() / 2 + 28, 8, std::max(8.0, w - (drawerWidth + 8))),
        box.y(), h, top);
}

OverlayPlacement SidebarRules::panelPlacement(
    const std::optional<QRectF> &bellBox, const QSizeF &window, double top)
{
    const double w = window.width();
    const double h = window.height();
    if (!bellBox || bellBox->isEmpty())
        return {66.0, h / 2, 520.0, std::nullopt};
    const QRectF box = *bellBox;
    return besideRail(
        clampRange(box.x() + box.width() + 10, 8, std::max(8.0, w - (panelWidth + 8))), box.y(), h,
        top);
}

double SidebarRules::entryBlockTop(double areaHeight)
{
    return std::max(0.0, (areaHeight - entryBlockHeight) / 2);
}

} // namespace navro::shell
