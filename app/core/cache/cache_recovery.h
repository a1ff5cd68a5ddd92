#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// Recovery of the image cache's database: errors of that database anywhere in the application
// are turned into a repair at the next start, which deletes the database files.
namespace navro {

// True when the error text names a read-only, moved or closed SQLite database of a cache: it
// contains (ignoring case) one of "sqlite_readonly", "readonly_dbmoved", "1032",
// "database_closed", "attempt to write a readonly database" and one of "cacheobject", "cache",
// "database", "sqflite".
bool isCacheDatabaseError(const QString &errorText);
bool isCacheDatabaseError(std::exception_ptr error);

// Asks for a repair at the next start (preference "cache_db_needs_repair"). Written at most once
// per run; never fails.
void markCacheRepairNeeded();

// Repairs when this installation never had its first clean or a repair was asked for, then
// records that in the preferences. Never fails; problems are only logged.
QCoro::Task<void> checkAndRepairOnStartup();

// Where the cache database files may be: the folder lookups, each of which may give nothing.
struct CacheFolderLookup
{
    std::function<std::optional<QString>()> temporary;
    std::function<std::optional<QString>()> support;
    std::function<std::optional<QString>()> documents;
};

// The application's own folders from the registry's path lookup: its temporary (cache) folder,
// its support folder and its own documents folder. Shared user folders are never searched.
CacheFolderLookup applicationCacheFolders();

// The folders searched, in order: temporary, support, documents and documents + "/databases";
// a failed lookup leaves its folder (for documents: both) out.
QStringList cacheDatabaseFolders(const CacheFolderLookup &lookup);

// Deletes the existing files "imageCache.db" and "libCachedImageData.db" with the suffixes "",
// "-wal", "-shm", "-journal" in those folders. A file that cannot be deleted is logged and
// skipped.
QCoro::Task<void> deleteCacheDatabaseFiles();
QCoro::Task<void> deleteCacheDatabaseFiles(CacheFolderLookup lookup);

} // namespace navro
