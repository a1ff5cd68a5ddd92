#pragma once

#include "app/shell/shell_screens.h"
#include "app/shell/sidebar_auth_view.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace navro::shell {

// Where an overlay card opens: its left edge, the distance of its lower edge from the window's
// lower edge, and its greatest height. The place is kept while the card is open; its greatest
// height follows the window, so that the card never reaches above `ceiling` (from the window's
// top: below the title bar) when the window gets shorter.
struct OverlayPlacement
{
    double left = 0.0;
    double bottom = 0.0;
    double maxHeight = 0.0;
    // None: maxHeight whatever the window's height.
    std::optional<double> ceiling;
    bool operator==(const OverlayPlacement &) const = default;

    double maxHeightIn(double windowHeight) const
    {
        return ShellScreens::cardRoom(windowHeight, bottom, maxHeight, ceiling);
    }
};

// The rail's rules, apart from its widgets.
class SidebarRules
{
public:
    static constexpr double drawerWidth = 286.0;
    static constexpr double panelWidth = 380.0;
    static constexpr double entrySlot = 44.0;
    static constexpr double entryGap = 8.0;
    static constexpr double entryStep = entrySlot + entryGap;
    static constexpr double entryBlockHeight = 4 * entrySlot + 3 * entryGap;

    // The badge text: n below 100, "99+" from 100 on; empty when there is nothing unread.
    static QString unreadBadgeText(int unread);
    // "Notifications", or "Notifications (n unread)" with the exact number.
    static QString notificationsTooltip(int unread);
    // What the chrome shows of a signed-in user whose profile is still loading.
    static inline const QString loadingProfileText = QStringLiteral("Loading profile\u2026");

    // "<username> (Level n)" when signed in with a user, loadingProfileText while that user's
    // profile is loading, else "Sign In / Profile".
    static QString avatarTooltip(const SidebarAuthView &view);
    // The level of the signed-in user (0 points when the user has none); 1 otherwise.
    static int level(const SidebarAuthView &view);
    // The name the avatar draws: the username, or "Guest User".
    static QString avatarName(const SidebarAuthView &view);
    // The update button shows while a version name is known and the update is not completed.
    static bool isUpdateButtonShown(
        const std::optional<QString> &latestVersionName, bool updateCompleted);
    static QString updateTooltip(const QString &versionName);

    // The account drawer beside the avatar box (window coordinates), or at its fallback place.
    // top: where the window's title bar ends; the card stays 8 px below it and 8 px above the
    // window's lower edge.
    static OverlayPlacement drawerPlacement(
        const std::optional<QRectF> &avatarBox, const QSizeF &window, double top = 0);
    // The notifications pop-over beside the bell box, or at its fallback place; top as above.
    static OverlayPlacement panelPlacement(
        const std::optional<QRectF> &bellBox, const QSizeF &window, double top = 0);

    // The top of the four entries in an area of the given height.
    static double entryBlockTop(double areaHeight);
};

} // namespace navro::shell
