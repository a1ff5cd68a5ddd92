/*
 * Decides whether a certificate chain, leaf first, leads to a trusted certificate. It climbs one
 * certificate at a time, checking issuer name and signature with OpenSSL, and succeeds at the
 * first one that is trusted itself or signed by a trusted one.
 */
#include "app/playback/embed/trusted_chain.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <vector>

namespace navro::playback {

namespace {

struct X509Free
{
    void operator()(X509 *cert) const { X509_free(cert); }
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

X509Pointer toX509(const QSslCertificate &cert)
{
    const QByteArray der = cert.toDer();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    // d2i_X509 advances the pointer it is given, hence the local one; unparsable data gives null.
    return X509Pointer(d2i_X509(nullptr, &bytes, der.size()));
}

// Whether `issuer` names and signed `cert`.
bool issuedBy(X509 *cert, X509 *issuer)
{
    if (X509_NAME_cmp(X509_get_issuer_name(cert), X509_get_subject_name(issuer)) != 0)
        return false;
    EVP_PKEY *key = X509_get0_pubkey(issuer);
    return key && X509_verify(cert, key) == 1;
}

} // namespace

bool chainEndsAtTrustedCa(
    const QList<QSslCertificate> &chain, const QList<QSslCertificate> &trusted)
{
    if (chain.isEmpty() || trusted.isEmpty())
        return false;
    std::vector<X509Pointer> anchors;
    for (const QSslCertificate &cert : trusted) {
        if (X509Pointer x509 = toX509(cert))
            anchors.push_back(std::move(x509));
    }
    X509Pointer current = toX509(chain.first());
    // With chain [leaf, intermediate] and a trusted root, the leaf matches nothing at i = 0, and
    // the intermediate's issuer is found among the anchors at i = 1.
    for (qsizetype i = 0; current; ++i) {
        const QByteArray der = chain.at(i).toDer();
        for (qsizetype t = 0; t < trusted.size(); ++t) {
            if (trusted.at(t).toDer() == der)
                return true;
        }
        for (const X509Pointer &anchor : anchors) {
            if (issuedBy(current.get(), anchor.get()))
                return true;
        }
        if (i + 1 >= chain.size())
            return false;
        X509Pointer next = toX509(chain.at(i + 1));
        // Each link must verify before the climb goes on; otherwise a trusted certificate merely
        // appended to an unrelated chain would count.
        if (!next || !issuedBy(current.get(), next.get()))
            return false;
        current = std::move(next);
    }
    return false;
}

} // namespace navro::playback
