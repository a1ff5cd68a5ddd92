#include "app/playback/playable_stream_address.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace navro {

namespace {

// The address as the engine gets it when it is a web address, else none.
std::optional<QString> webAddress(const QString &address)
{
    const QString text = address.trimmed();
    const qsizetype separator = text.indexOf(QLatin1String("://"));
    if (separator <= 0)
        return std::nullopt;
    const QString scheme = text.left(separator).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // Strict parsing: no spaces, control characters or other text a URL cannot hold.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().toLower() != scheme)
        return std::nullopt;
    return scheme + text.mid(separator);
}

} // namespace

std::optional<QString> playableStreamAddress(
    const QString &address, const LocalVideoCheck &localVideo)
{
    if (std::optional<QString> web = webAddress(address))
        return web;
    // Only the plain path: a file: address, a relative path or white space around it never counts.
    if (!localVideo || address.isEmpty() || address != address.trimmed()
        || !QDir::isAbsolutePath(address) || address.contains(QLatin1String("://")))
        return std::nullopt;
    return localVideo(address);
}

std::optional<QString> existingRegularFile(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QFileInfo info(path);
    // isFile() is false for named pipes, sockets and devices; the canonical path resolves links.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return std::nullopt;
    return canonical;
}

} // namespace navro
