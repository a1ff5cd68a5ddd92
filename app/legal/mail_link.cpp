/*
 * Turns an address into a mailto URL and hands it to the registered launcher, returning silently
 * when a condition fails.
 */
#include "app/legal/mail_link.h"

#include "app/core/common/detached.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/url_launcher.h"

namespace navro::legal {

QUrl mailLinkUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    // The empty QUrl is invalid, which is what openMailLink tests for.
    if (trimmed.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(trimmed);
    return url;
}

void openMailLink(const QString &address)
{
    const QUrl url = mailLinkUrl(address);
    // The launcher has no "can open" query; a well-formed mailto link counts as openable.
    if (!url.isValid() || !platform::UrlLauncher::isAllowedScheme(url))
        return;
    // Tested left to right, so the registry is not touched before it is known to exist.
    if (!platform::hasRegistry()
        || !platform::registry().isRegistered(platform::PluginKind::UrlLauncher)
        || !platform::registry().plugin(platform::PluginKind::UrlLauncher))
        return;
    navro::detached(platform::registry().urlLauncher().launch(url));
}

} // namespace navro::legal
