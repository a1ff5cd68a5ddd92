/*
 * Passes a URL through the host mapping to a launcher and turns a std::exception on the way into
 * false.
 */
#include "app/core/auth/authorization_page.h"

#include "app/core/net/host_map.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/url_launcher.h"

#include <exception>

namespace navro::auth {

QCoro::Task<bool> openAuthorizationPage(platform::UrlLauncher *launcher, QUrl url)
{
    bool launched = false;
    try {
        // Inside the try as well, so a registry lookup that throws counts as not launched.
        platform::UrlLauncher &target = launcher ? *launcher : platform::registry().urlLauncher();
        const QUrl mapped = net::HostMap::instance().apply(url);
        launched = co_await target.launch(mapped);
    } catch (const std::exception &) {
        launched = false;
    }
    co_return launched;
}

} // namespace navro::auth
