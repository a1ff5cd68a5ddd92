// The application library's exported entry point, called by the host program.
#include "app/app_providers.h"
#include "app/catalog/catalog_screens.h"
#include "app/catalog/title_routes.h"
#include "app/core/common/error_hooks.h"
#include "app/manga/manga_screens.h"
#include "app/platform/app_entry_point.h"
#include "app/platform/plugin_registry.h"
#include "app/shell/desktop_shell.h"
#include "app/startup.h"

#include <QtGlobal>

// The arguments (the host's command line without the program path) are not used.
namespace {

// The section pages of the features, over the shell's placeholders.
void registerSectionPages()
{
    // Where taps on titles lead; the details screens fill it in.
    static navro::TitleRoutes routes;
    navro::shell::DesktopShell::setDefaultSectionPages([](navro::AppProviders &providers) {
        QList<QWidget *> pages = navro::shell::DesktopShell::placeholderPages();
        navro::registerCatalogScreens(
            providers.contentApi(), providers.authSession(), routes, pages);
        navro::registerMangaScreens(providers.contentApi(), routes, pages);
        return pages;
    });
}

} // namespace

extern "C" Q_DECL_EXPORT int navro_app_main(int, char **, navro::platform::PluginRegistry *registry)
{
    if (!registry)
        return 1;
    navro::platform::setRegistry(registry);
    // One set of error hooks for the whole process: the host's, which its event dispatch uses.
    if (registry->errorHooks())
        navro::ErrorHooks::setInstance(registry->errorHooks());
    registerSectionPages();
    navro::runApplicationMain();
    return 0;
}

static_assert(std::is_same_v<decltype(&navro_app_main), navro::platform::AppEntryPoint>);
