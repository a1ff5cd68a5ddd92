/*
 * Makes the random texts and the S256 challenge of a sign-in attempt; both functions share one
 * base64url encoding.
 */
#include "app/core/auth/pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace navro::auth {

namespace {

// This alphabet has "-" and "_" for "+" and "/", so the results fit into a URL without escaping.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString randomUrlSafeToken()
{
    // Eight words of 4 bytes make the 32 random bytes.
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(
        reinterpret_cast<const char *>(words.data()), static_cast<qsizetype>(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString pkceChallenge(const QString &verifier)
{
    const QByteArray digest
        = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(kBase64Url));
}

} // namespace navro::auth
