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
    const std::optional<QRectF> &avatarBox, const QSizeF &window)
{
    const double w = window.width();
    const double h = window.height();
    if (!avatarBox || avatarBox->isEmpty())
        return {74.0, h * 0.5 + 120.0, 640.0};
    const QRectF box = *avatarBox;
    return {
        clampRange(box.x() + box.width() / 2 + 28, 8, std::max(8.0, w - (drawerWidth + 8))),
        h - box.y() + 10,
        clampRange(box.y() - 18, 240, h),
    };
}

OverlayPlacement SidebarRules::panelPlacement(
    const std::optional<QRectF> &bellBox, const QSizeF &window)
{
    const double w = window.width();
    const double h = window.height();
    if (!bellBox || bellBox->isEmpty())
        return {66.0, h / 2, 520.0};
    const QRectF box = *bellBox;
    return {
        clampRange(box.x() + box.width() + 10, 8, std::max(8.0, w - (panelWidth + 8))),
        h - box.y() + 10,
        clampRange(box.y() - 18, 240, h),
    };
}

double SidebarRules::entryBlockTop(double areaHeight)
{
    return std::max(0.0, (areaHeight - entryBlockHeight) / 2);
}

} // namespace navro::shell
