/*
 * Works out image addresses by string rules; nothing is fetched. The shorter overload of each
 * function looks up the configured server root and passes it to the fuller one, which holds the
 * rules. In both, the tests for placeholder text come before the test for a full address, and the
 * server root is joined on last. A media value that fits no rule comes back unchanged, whereas an
 * avatar value always ends as a full address, a path under the root or none.
 */
#include "app/media/media_url.h"

#include "app/core/config/app_env.h"

namespace navro::ui {

std::optional<QString> resolveMediaUrl(
    const QString &path, const QString &kind, const QString &serverRoot)
{
    if (path.isEmpty() || path == QLatin1String("null") || path == QLatin1String("undefined"))
        return std::nullopt;
    if (path.startsWith(QLatin1String("http")))
        return path;
    // Folders in the stored path are dropped: for kind "people", "old/a.jpg" gives the root plus
    // "/public/upload/people/a.jpg".
    const QString name
        = path.contains(QLatin1Char('/')) ? path.section(QLatin1Char('/'), -1) : path;
    const QString k = kind.trimmed().toLower();
    if (k == QLatin1String("people"))
        return serverRoot + QStringLiteral("/public/upload/people/") + name;
    if (k == QLatin1String("avatar"))
        return serverRoot + QStringLiteral("/public/upload/avatar/") + name;
    return path;
}

std::optional<QString> resolveMediaUrl(const QString &path, const QString &kind)
{
    QString root;
    // A failed lookup becomes an empty root, so full addresses and other kinds still resolve.
    try {
        root = AppEnv::serverRootUrl();
    } catch (const std::exception &) {
        root.clear();
    }
    return resolveMediaUrl(path, kind, root);
}

std::optional<QString> resolveAvatarUrl(const std::optional<QString> &value)
{
    return resolveAvatarUrl(value, AppEnv::serverRootUrl());
}

std::optional<QString> resolveAvatarUrl(
    const std::optional<QString> &value, const QString &serverRoot)
{
    if (!value)
        return std::nullopt;
    const QString v = value->trimmed();
    if (v.isEmpty())
        return std::nullopt;
    if (v == QLatin1String("null") || v == QLatin1String("default.png")
        || v == QLatin1String("avatar.png"))
        return std::nullopt;
    if (v.endsWith(QLatin1String("/default.png")) || v.endsWith(QLatin1String("/avatar.png")))
        return std::nullopt;
    // The size counts the whole trimmed address. The prefix takes 33 characters, so up to 31 more
    // still means a silhouette. This must precede the http test, which would return the address.
    if (v.startsWith(googlePhotoHostPrefix) && v.size() <= 64)
        return std::nullopt;
    if (v.startsWith(QLatin1String("http://")) || v.startsWith(QLatin1String("https://")))
        return v;
    if (serverRoot.isEmpty())
        return std::nullopt;
    // Dropping the leading "/" lets "/public/upload/a.png" match the prefix below and avoids a
    // double slash in the result.
    QString path = v;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.startsWith(QLatin1String("public/upload/")))
        return serverRoot + QLatin1Char('/') + path;
    return serverRoot + QStringLiteral("/public/upload/avatar/") + path;
}

} // namespace navro::ui
