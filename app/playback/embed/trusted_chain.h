#pragma once

// The web player's one exception to the system's trust store in development builds: a server
// chain that a configured CA vouches for.

#include <QList>
#include <QSslCertificate>

namespace navro::playback {

// Whether the presented chain (server certificate first) leads, link by checked link, to one of
// `trusted`: a certificate of the chain is a trusted one (the same DER bytes), or a trusted one
// names and signed it; every link below that point is named and signed by the next certificate.
// An appended trusted certificate that signed nothing of the chain does not count.
bool chainEndsAtTrustedCa(
    const QList<QSslCertificate> &chain, const QList<QSslCertificate> &trusted);

} // namespace navro::playback
