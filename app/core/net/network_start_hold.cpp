#include "app/core/net/network_start_hold.h"

#include "app/core/common/signal_wait.h"

namespace navro::net {

NetworkStartHold &NetworkStartHold::instance()
{
    static NetworkStartHold *hold = new NetworkStartHold;
    return *hold;
}

void NetworkStartHold::hold()
{
    m_held = true;
}

void NetworkStartHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    emit released();
}

QCoro::Task<void> NetworkStartHold::untilReleased()
{
    // The hold lives as long as the process: the wait ends on the release, from the event loop
    // (the requests never start inside release(), which runs in the first frame's notice).
    if (m_held)
        co_await untilSignal(this, &NetworkStartHold::released);
}

} // namespace navro::net
