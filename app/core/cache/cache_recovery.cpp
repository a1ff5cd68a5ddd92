/*
 * Works out whether an error text concerns the image cache's database, remembers the need for a
 * repair in the preferences, and at start-up deletes the database files. markCacheRepairNeeded and
 * checkAndRepairOnStartup communicate only through a stored preference, so a request made in one
 * run takes effect in a later one. Deletion goes from folder lookups to a folder list and then to
 * each possible file name. Failures are contained at every step: a failed lookup drops its folder,
 * and a failed deletion is logged.
 */
#include "app/core/cache/cache_recovery.h"

#include "app/core/common/error_hooks.h"
#include "app/core/common/log.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace navro {

namespace {

constexpr const char *logPrefix = "[CacheRecovery] ";
const QString initialCleanKey = QStringLiteral("cache_db_v1_initial_clean");
const QString needsRepairKey = QStringLiteral("cache_db_needs_repair");

// Set by the first request of the run and not cleared afterwards, so a burst of database errors
// causes one preference write.
bool cacheRepairScheduled = false;

// Turns an empty function, an exception and an absent folder into the same result, so one failing
// lookup cannot stop the others from being searched.
std::optional<QString> tryLookup(const std::function<std::optional<QString>()> &lookup)
{
    if (!lookup)
        return std::nullopt;
    try {
        return lookup();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool isCacheDatabaseError(const QString &errorText)
{
    // The markers must stay in lower case, because they are compared with lowered text.
    static const QStringList sqliteMarkers {
        QStringLiteral("sqlite_readonly"),
        QStringLiteral("readonly_dbmoved"),
        QStringLiteral("1032"),
        QStringLiteral("database_closed"),
        QStringLiteral("attempt to write a readonly database"),
    };
    static const QStringList cacheMarkers {
        QStringLiteral("cacheobject"),
        QStringLiteral("cache"),
        QStringLiteral("database"),
        QStringLiteral("sqflite"),
    };
    const QString text = errorText.toLower();
    const auto containedIn = [&text](const QString &marker) { return text.contains(marker); };
    // One marker from each list is required: "error 1032" alone does not match, while
    // "database_closed" matches by itself because it also contains "database".
    return std::any_of(sqliteMarkers.cbegin(), sqliteMarkers.cend(), containedIn)
        && std::any_of(cacheMarkers.cbegin(), cacheMarkers.cend(), containedIn);
}

bool isCacheDatabaseError(std::exception_ptr error)
{
    return error && isCacheDatabaseError(ErrorHooks::errorText(error));
}

void markCacheRepairNeeded()
{
    if (cacheRepairScheduled)
        return;
    // Set before the write, so a write that throws is not tried again in this run.
    cacheRepairScheduled = true;
    try {
        platform::registry().preferences().setBool(needsRepairKey, true);
    } catch (...) {
        // The request is best effort; the next error in a later run asks again.
    }
}

QCoro::Task<void> checkAndRepairOnStartup()
{
    try {
        platform::Preferences &preferences = platform::registry().preferences();
        // A preference that was never stored reads as false, which is what makes a new
        // installation take the first-clean path.
        const bool initialCleanDone = preferences.getBool(initialCleanKey).value_or(false);
        const bool repairRequested = preferences.getBool(needsRepairKey).value_or(false);
        if (initialCleanDone && !repairRequested)
            co_return;
        log(logPrefix,
            initialCleanDone ? QStringLiteral("repair requested; deleting the cache database")
                             : QStringLiteral("first start; deleting the cache database"));
        co_await deleteCacheDatabaseFiles();
        // Both flags change only after the deletion has returned. If something throws before this
        // point, they keep their values and the next start tries again.
        preferences.setBool(initialCleanKey, true);
        preferences.setBool(needsRepairKey, false);
    } catch (const std::exception &error) {
        log(logPrefix, QStringLiteral("repair failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        log(logPrefix, QStringLiteral("repair failed"));
    }
}

CacheFolderLookup applicationCacheFolders()
{
    // The registry is reached when a lookup is called, not here, so an exception from it is caught
    // by tryLookup and costs one folder.
    return CacheFolderLookup {
        [] { return platform::registry().paths().applicationTemporaryDir(); },
        [] { return platform::registry().paths().applicationSupportDir(); },
        [] { return platform::registry().paths().applicationDocumentsDir(); },
    };
}

QStringList cacheDatabaseFolders(const CacheFolderLookup &lookup)
{
    QStringList folders;
    if (const auto temporary = tryLookup(lookup.temporary))
        folders.append(*temporary);
    if (const auto support = tryLookup(lookup.support))
        folders.append(*support);
    if (const auto documents = tryLookup(lookup.documents)) {
        folders.append(*documents);
        folders.append(*documents + QStringLiteral("/databases"));
    }
    return folders;
}

QCoro::Task<void> deleteCacheDatabaseFiles()
{
    co_await deleteCacheDatabaseFiles(applicationCacheFolders());
}

// The lookup is taken by value so that it lives in the coroutine's own frame rather than depending
// on the caller's object.
QCoro::Task<void> deleteCacheDatabaseFiles(CacheFolderLookup lookup)
{
    static const QStringList baseNames {
        QStringLiteral("imageCache.db"), QStringLiteral("libCachedImageData.db")};
    static const QStringList suffixes {
        QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    const QStringList folders = cacheDatabaseFolders(lookup);
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        for (const QString &baseName : baseNames) {
            for (const QString &suffix : suffixes) {
                const QString path = folder + QLatin1Char('/') + baseName + suffix;
                const QFileInfo file(path);
                // exists() follows links and is false for a link whose target is gone; isSymLink()
                // lets such a link be removed too.
                if (!file.exists() && !file.isSymLink())
                    continue;
                if (!QFile::remove(path))
                    log(logPrefix, QStringLiteral("could not delete ") + path);
            }
        }
    }
    // Nothing above awaits, so this statement is what makes the function a coroutine.
    co_return;
}

} // namespace navro
