#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace navro::presence {

// Who is at the other end of a local pipe: the user (the uid in decimal on Linux, the user's SID
// on Windows) and, on Windows, the logon session (-1 where sessions are not compared).
struct PeerCredentials
{
    QString user;
    qint64 session = -1;

    bool operator==(const PeerCredentials &) const = default;
};

// The credentials of this process.
PeerCredentials ownPeerCredentials();
// The credentials of the process at the other end of the connected socket or pipe (its native
// descriptor or handle), or none when the system cannot tell.
std::optional<PeerCredentials> peerCredentialsOf(qintptr descriptor);

// Whether the peer may be talked to: only a process of our own user (and, where sessions are
// known, of our own logon session). An unknown peer is refused.
bool isTrustedPeer(const std::optional<PeerCredentials> &peer, const PeerCredentials &own);

} // namespace navro::presence
