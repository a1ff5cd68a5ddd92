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
    try {
        root = AppEnv::serverRootUrl();
    } catch (const std::exception &) {
        root.clear();
    }
    return resolveMediaUrl(path, kind, root);
}

} // namespace navro::ui
