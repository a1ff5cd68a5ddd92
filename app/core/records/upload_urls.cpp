/*
 * Turns stored picture and upload references into URLs under the server root. The one-argument
 * forms take the root from AppEnv and hand over to the two-argument forms, which do the work.
 * Empty markers give an empty text, and values that already start with "http" pass through, except
 * loopback ones in the manga variant, which are rebuilt under the root.
 */
#include "app/core/records/upload_urls.h"

#include "app/core/config/app_env.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace navro {

namespace {

bool isEmptyMarker(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("null") || value == QLatin1String("undefined");
}

} // namespace

QString resolveUploadUrl(const QString &value)
{
    return resolveUploadUrl(value, AppEnv::serverRootUrl());
}

QString resolveUploadUrl(const QString &value, const QString &serverRoot)
{
    if (isEmptyMarker(value))
        return {};
    if (value.startsWith(QLatin1String("http")))
        return value;
    QString path = value.trimmed();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // Query and fragment are cut before the folder tests, so a slash inside them does not count as
    // a folder: "7.png?r=a/b" becomes "7.png" and lands in post.
    if (const auto q = path.indexOf(QLatin1Char('?')); q >= 0)
        path.truncate(q);
    if (const auto h = path.indexOf(QLatin1Char('#')); h >= 0)
        path.truncate(h);
    if (path.startsWith(QLatin1String("public/upload/")))
        return serverRoot + QLatin1Char('/') + path;
    if (!path.contains(QLatin1Char('/')))
        return serverRoot + QStringLiteral("/public/upload/post/") + path;
    return serverRoot + QStringLiteral("/public/upload/") + path;
}

QString normalizeMangaImageUrl(const QString &value)
{
    return normalizeMangaImageUrl(value, AppEnv::serverRootUrl());
}

QString normalizeMangaImageUrl(const QString &value, const QString &serverRoot)
{
    const QString trimmed = value.trimmed();
    if (isEmptyMarker(trimmed))
        return {};
    static const QRegularExpression loopback(
        QStringLiteral(R"(^https?://(localhost|127\.0\.0\.1)(:\d+)?/)"));
    if (loopback.match(trimmed).hasMatch()) {
        const QUrl url(trimmed, QUrl::StrictMode);
        // The encoded form keeps escapes such as %20 intact when the path is joined as text; query
        // and fragment are dropped here.
        QString path = url.path(QUrl::FullyEncoded);
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        const QStringList segments
            = path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        // A loopback URL with no path has no segments and is returned unchanged further down.
        if (url.isValid() && !segments.isEmpty()) {
            const auto upload = segments.indexOf(QStringLiteral("upload"));
            // For "app/upload/m/1.jpg" the index is 1, so "m/1.jpg" goes under /public/upload/. An
            // upload in last place has nothing after it and is left to the next rule.
            if (upload >= 0 && upload < segments.size() - 1)
                return serverRoot + QStringLiteral("/public/upload/")
                    + segments.mid(upload + 1).join(QLatin1Char('/'));
            const auto pub = segments.indexOf(QStringLiteral("public"));
            if (pub >= 0)
                return serverRoot + QLatin1Char('/') + segments.mid(pub).join(QLatin1Char('/'));
            return serverRoot + QLatin1Char('/') + segments.last();
        }
    }
    if (trimmed.startsWith(QLatin1String("http")))
        return trimmed;
    QString path = trimmed;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return serverRoot + QLatin1Char('/') + path;
}

} // namespace navro
