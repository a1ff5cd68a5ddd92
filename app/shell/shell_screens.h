#pragma once

#include <QPointer>
#include <functional>

class QWidget;

namespace navro::ui {
class Route;
}

namespace navro {
class AppProviders;
class UpdateService;
} // namespace navro

namespace navro::shell {

// The screens the sidebar and the account drawer open on the content pane.
enum class ShellDestination {
    signIn,
    profile,
    watchHistory,
    likedContent,
    collections,
    contentRequests,
    settings,
    help,
    feedback,
    notifications,
};

// Where the shell finds the screens of other areas: each area registers the route of its screen
// once (before the shell is shown). A destination without a registered screen opens nothing.
class ShellScreens
{
public:
    using RouteBuilder = std::function<ui::Route *(AppProviders &providers)>;

    // The pop-over of the bell: built with its left edge, bottom distance, greatest height and
    // its close and see-all actions; it covers the window (its backdrop closes it).
    struct PanelArgs
    {
        double left = 0.0;
        double bottom = 0.0;
        double maxHeight = 0.0;
        std::function<void()> close;
        std::function<void()> seeAll;
    };
    using PanelBuilder = std::function<QWidget *(QWidget *window, const PanelArgs &args)>;
    // Shows the update dialog over the window.
    using UpdateDialogOpener = std::function<void(QWidget *window, UpdateService &service)>;

    static void setRoute(ShellDestination destination, RouteBuilder builder);
    static bool hasRoute(ShellDestination destination);
    // A new route of the destination's screen, or nullptr when none is registered.
    static ui::Route *route(ShellDestination destination, AppProviders &providers);

    // Default: a small pop-over with the "See all" action.
    static void setNotificationsPanel(PanelBuilder builder);
    static QWidget *notificationsPanel(QWidget *window, const PanelArgs &args);

    static void setUpdateDialog(UpdateDialogOpener opener);
    // False when no dialog is registered.
    static bool openUpdateDialog(QWidget *window, UpdateService &service);

    // Tests: forgets every registration.
    static void reset();
};

} // namespace navro::shell
