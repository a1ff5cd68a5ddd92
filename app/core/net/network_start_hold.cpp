#include "app/core/net/network_start_hold.h"

#include <QCoro/QCoroSignal>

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
    if (m_held)
        co_await qCoro(this, &NetworkStartHold::released);
}

} // namespace navro::net
