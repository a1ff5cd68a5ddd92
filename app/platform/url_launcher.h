#pragma once

#include "app/platform/plugin.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace navro::platform {

// Opens a URL in the user's browser or mail client. Only https, http and mailto are opened;
// anything else is refused (false) without reaching the system.
class UrlLauncher : public Plugin
{
public:
    virtual QCoro::Task<bool> launch(QUrl url) = 0;

    static bool isAllowedScheme(const QUrl &url);
};

inline bool UrlLauncher::isAllowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http")
            || scheme == QLatin1String("mailto"));
}

} // namespace navro::platform
