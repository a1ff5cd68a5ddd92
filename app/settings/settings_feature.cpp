/*
 * Builds the routes of the settings, help and feedback pages and registers a factory for each with
 * the shell. The service struct is copied into every closure on the way, so a page built later
 * uses the pointers held at registration. The settings page's help link goes through helpRoute as
 * well, so it opens the same page as the shell's entry.
 */
#include "app/settings/settings_feature.h"

#include "app/legal/legal_pages.h"
#include "app/settings/feedback_screen.h"
#include "app/settings/help_screen.h"
#include "app/settings/settings_screen.h"
#include "app/shell/shell_screens.h"
#include "app/ui/windows_page_route.h"

namespace navro::settings {

ui::Route *helpRoute(const SettingsServices &services)
{
    return ui::WindowsPageRoute::create([services](QWidget *parent) -> QWidget * {
        // HelpScreen takes the service by reference, so a null pointer gives an empty page here
        // instead of being dereferenced.
        if (!services.updates)
            return new QWidget(parent);
        return new HelpScreen(
            *services.updates, {legal::privacyPolicyRoute, legal::termsRoute}, parent);
    });
}

ui::Route *settingsRoute(const SettingsServices &services)
{
    return ui::WindowsPageRoute::create([services](QWidget *parent) -> QWidget * {
        if (!services.playback)
            return new QWidget(parent);
        SettingsScreen::Links links;
        links.privacyPolicy = legal::privacyPolicyRoute;
        links.terms = legal::termsRoute;
        links.help = [services] { return helpRoute(services); };
        return new SettingsScreen(*services.playback, links, parent);
    });
}

ui::Route *feedbackRoute(const SettingsServices &services)
{
    return ui::WindowsPageRoute::create([services](QWidget *parent) -> QWidget * {
        // The getter is passed on uncalled, which leaves the screen to ask for the service.
        return new FeedbackScreen(services.contentRequests, parent);
    });
}

void registerSettingsFeature(shell::ShellScreens &screens, SettingsServices services)
{
    screens.setRoute(
        shell::ShellDestination::settings, [services] { return settingsRoute(services); });
    screens.setRoute(shell::ShellDestination::help, [services] { return helpRoute(services); });
    screens.setRoute(
        shell::ShellDestination::feedback, [services] { return feedbackRoute(services); });
}

} // namespace navro::settings
