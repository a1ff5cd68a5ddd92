#pragma once

#include "app/core/net/http_client.h"
#include "tests/support/test_waits.h"

#include <QNetworkReply>
#include <QTest>

namespace navro::test {

// The requests on the application's shared HTTP client that have not ended yet.
inline int requestsInFlight()
{
    int running = 0;
    const auto replies
        = net::sharedHttpClient().findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies) {
        if (!reply->isFinished())
            ++running;
    }
    return running;
}

// Waits until every request started on the application's shared HTTP client has ended (answered,
// failed or aborted), then runs what the answers queued. For a check that a late answer (one the
// stand-in delays) changes nothing: this is the moment it has arrived. Requests started after
// the call are not waited for unless they are still running when it looks.
inline bool waitForNetworkIdle(int timeoutMs = 20000)
{
    const bool idle = QTest::qWaitFor([] { return requestsInFlight() == 0; }, timeoutMs);
    runPendingEvents();
    return idle;
}

} // namespace navro::test
