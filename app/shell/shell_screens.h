#pragma once

#include <QHash>
#include <QList>
#include <algorithm>
#include <functional>
#include <optional>

class QWidget;

namespace navro::ui {
class Route;
}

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

// Where the shell finds the screens of other areas. The composition root owns one; each area adds
// its screens through its registration function before the shell is shown. A destination without
// a registered screen opens nothing.
class ShellScreens
{
public:
    using RouteBuilder = std::function<ui::Route *()>;
    // The pop-over of the bell: built with its left edge, bottom distance, greatest height and
    // its close and see-all actions; it covers the window (its backdrop closes it).
    // The greatest height of a card held `bottom` above the window's lower edge in a window of
    // `windowHeight`: up to `ceiling` (from the window's top) when given, else `maxHeight`.
    static double cardRoom(
        double windowHeight, double bottom, double maxHeight, std::optional<double> ceiling)
    {
        return ceiling ? std::max(0.0, windowHeight - bottom - *ceiling) : maxHeight;
    }

    struct PanelArgs
    {
        double left = 0.0;
        double bottom = 0.0;
        double maxHeight = 0.0;
        // The card's top never goes above this (from the window's top) when the window gets
        // shorter while it is open; none: maxHeight at any height.
        std::optional<double> ceiling;
        std::function<void()> close;
        std::function<void()> seeAll;
    };
    using PanelBuilder = std::function<QWidget *(QWidget *window, const PanelArgs &args)>;
    // Shows the update dialog over the window.
    using UpdateDialogOpener = std::function<void(QWidget *window)>;
    // Makes the four section pages, in section order (home, browse, manga library, community).
    using SectionPagesBuilder = std::function<QList<QWidget *>()>;

    void setRoute(ShellDestination destination, RouteBuilder builder);
    bool hasRoute(ShellDestination destination) const;
    // A new route of the destination's screen, or nullptr when none is registered.
    ui::Route *route(ShellDestination destination) const;

    // Default: a small pop-over with the "See all" action.
    void setNotificationsPanel(PanelBuilder builder);
    QWidget *notificationsPanel(QWidget *window, const PanelArgs &args) const;

    void setUpdateDialog(UpdateDialogOpener opener);
    // False when no dialog is registered.
    bool openUpdateDialog(QWidget *window) const;

    // Default: placeholder pages.
    void setSectionPages(SectionPagesBuilder builder);
    const SectionPagesBuilder &sectionPages() const { return m_sectionPages; }

private:
    QHash<int, RouteBuilder> m_routes;
    PanelBuilder m_panel;
    UpdateDialogOpener m_updateDialog;
    SectionPagesBuilder m_sectionPages;
};

} // namespace navro::shell
