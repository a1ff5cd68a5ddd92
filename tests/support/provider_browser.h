#pragma once

// Plays the user's browser in the provider sign-in tests: opens the authorize URL the application
// launched (on the stand-in), reads the provider's redirect and follows it to the loopback
// listener.

#include "tests/support/loopback_browser.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QUrlQuery>

namespace navro::test {

struct ProviderRoundTrip
{
    int authorizeStatus = 0; // the provider's answer to the authorize request (302 expected)
    QUrl redirect; // where the provider sent the browser
    BrowserAnswer loopbackAnswer; // what the listener answered the browser
};

// `extra` items are added to the authorize query (the stand-in reads "deny" and "login_as").
QCoro::Task<ProviderRoundTrip> completeAuthorize(QUrl launched, QUrlQuery extra = {});

} // namespace navro::test
