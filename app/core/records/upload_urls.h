#pragma once

#include <QString>

namespace navro {

// The absolute URL of a stored upload path under the server root (AppEnv::serverRootUrl), or the
// empty text for "", "null" and "undefined". Values that begin with "http" pass unchanged.
QString resolveUploadUrl(const QString &value);
QString resolveUploadUrl(const QString &value, const QString &serverRoot);

// The absolute URL of a manga image: loopback URLs of a development server are moved under the
// server root, relative paths are joined to it, other absolute URLs pass unchanged.
QString normalizeMangaImageUrl(const QString &value);
QString normalizeMangaImageUrl(const QString &value, const QString &serverRoot);

} // namespace navro
