#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace navro::platform {
class UrlLauncher;
}

namespace navro::auth {

// Opens a provider's authorization page in the browser through `launcher` (the platform's own when
// null). Development and test builds send the browser to the provider's local stand-in. False
// when the page could not be opened, a launcher that throws included.
QCoro::Task<bool> openAuthorizationPage(platform::UrlLauncher *launcher, QUrl url);

} // namespace navro::auth
