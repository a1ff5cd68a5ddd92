/*
 * Decides whether the process at the other end of a local socket may be talked to, by comparing
 * its user with our own. Outside Windows both users come from the system as decimal uids.
 */
#include "app/presence/peer_credentials.h"

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace navro::presence {

bool isTrustedPeer(const std::optional<PeerCredentials> &peer, const PeerCredentials &own)
{
    // An empty user means unknown; without this test two unknown users would compare as equal.
    if (!peer || peer->user.isEmpty() || own.user.isEmpty())
        return false;
    if (peer->user != own.user)
        return false;
    // Our own session of -1 switches this comparison off; with our session 2, a peer of -1 or 3 is
    // refused.
    if (own.session >= 0 && peer->session != own.session)
        return false;
    return true;
}

#ifndef Q_OS_WIN

PeerCredentials ownPeerCredentials()
{
    return PeerCredentials {QString::number(::getuid()), -1};
}

std::optional<PeerCredentials> peerCredentialsOf(qintptr descriptor)
{
    if (descriptor < 0)
        return std::nullopt;
#ifdef SO_PEERCRED
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
            != 0
        || length != sizeof(credentials))
        return std::nullopt;
    return PeerCredentials {QString::number(credentials.uid), -1};
#else
    // The call fills in the group too, but only the user is compared.
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(static_cast<int>(descriptor), &uid, &gid) != 0)
        return std::nullopt;
    return PeerCredentials {QString::number(uid), -1};
#endif
}

#endif

} // namespace navro::presence
