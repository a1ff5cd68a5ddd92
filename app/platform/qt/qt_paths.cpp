/*
 * Answers folder lookups from QStandardPaths in two steps: lookup() turns an empty answer into
 * none, and ownFolder() creates the folder where it belongs to the application. Shared folders
 * such as downloads skip the second step, so a path returned for them may not exist yet.
 */
#include "app/platform/qt/qt_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace navro::platform {

namespace {

std::optional<QString> lookup(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(path);
}

// None passes straight through. mkpath() also succeeds for a folder that already exists, so
// repeated lookups work; a folder that cannot be created gives none.
std::optional<QString> ownFolder(std::optional<QString> path)
{
    if (path && !QDir().mkpath(*path))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> QtPaths::temporaryDir() const
{
    return lookup(QStandardPaths::TempLocation);
}

std::optional<QString> QtPaths::applicationSupportDir() const
{
    return ownFolder(lookup(QStandardPaths::AppDataLocation));
}

std::optional<QString> QtPaths::documentsDir() const
{
    return lookup(QStandardPaths::DocumentsLocation);
}

std::optional<QString> QtPaths::downloadsDir() const
{
    return lookup(QStandardPaths::DownloadLocation);
}

std::optional<QString> QtPaths::videosDir() const
{
    return lookup(QStandardPaths::MoviesLocation);
}

std::optional<QString> QtPaths::applicationTemporaryDir() const
{
    return ownFolder(lookup(QStandardPaths::CacheLocation));
}

std::optional<QString> QtPaths::applicationDocumentsDir() const
{
    const auto support = lookup(QStandardPaths::AppDataLocation);
    if (!support)
        return std::nullopt;
    // mkpath() creates missing parents too, so the support folder need not exist yet.
    return ownFolder(*support + QStringLiteral("/documents"));
}

} // namespace navro::platform
