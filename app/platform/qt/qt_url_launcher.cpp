/*
 * Opens a URL through the desktop after isAllowedScheme() accepts it; otherwise returns false.
 */
#include "app/platform/qt/qt_url_launcher.h"

#include <QDesktopServices>

namespace navro::platform {

QCoro::Task<bool> QtUrlLauncher::launch(QUrl url)
{
    if (!isAllowedScheme(url))
        co_return false;
    co_return QDesktopServices::openUrl(url);
}

} // namespace navro::platform
