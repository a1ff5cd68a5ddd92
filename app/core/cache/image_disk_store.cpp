/*
 * Keeps an SQLite index of downloaded images beside a folder of files named by URL hash. The
 * caller writes a file at filePathFor() and then calls record(), which also prunes; lookup() later
 * returns the path or discards a stale entry. Statements run through Private::exec, where the
 * first failure requests a repair and closes the store for the rest of its life, after which its
 * methods answer as if it were empty. The shared store is created on the first instance() call and
 * destroyed with the application object.
 */
#include "app/core/cache/image_disk_store.h"

#include "app/core/cache/cache_recovery.h"
#include "app/core/common/log.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace navro::cache {

namespace {

constexpr const char *logPrefix = "[ImageDiskStore] ";

std::unique_ptr<ImageDiskStore> &storage()
{
    static std::unique_ptr<ImageDiskStore> store;
    return store;
}

// Remembers that creation was attempted, so a missing folder is not looked up on each call. It
// stays true after shutdown, so instance() does not build another store then.
bool &instanceTried()
{
    static bool tried = false;
    return tried;
}

// The store's database connection lives in Qt SQL, whose own statics are gone by the time ours
// are destroyed at exit: the shared store closes with the application object instead.
void closeWithApplication()
{
    static bool registered = false;
    // Without an application object nothing is registered, and a later call tries again; this is
    // why instance() calls it every time.
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine([] {
        storage().reset();
        // Allows a later application object in the same process to register the routine anew.
        registered = false;
    });
}

} // namespace

struct ImageDiskStore::Private
{
    QString folder;
    QString filesFolder;
    QString connection;
    int maxObjects = defaultMaxObjects;
    bool open = false;
    std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };

    // Fetches the connection by name without opening it. No handle is kept as a member, since one
    // still alive would count as a use of the connection when the destructor removes it.
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    void failed(const QSqlError &error)
    {
        navro::log(logPrefix, QStringLiteral("database error: ") + error.text());
        markCacheRepairNeeded();
        // Only the constructor sets this to true, so one error disables this object permanently.
        open = false;
    }

    bool exec(QSqlQuery &query)
    {
        if (!open)
            return false;
        if (query.exec())
            return true;
        failed(query.lastError());
        return false;
    }
};

ImageDiskStore *ImageDiskStore::instance()
{
    if (!storage() && !instanceTried()) {
        instanceTried() = true;
        try {
            if (auto folder = platform::registry().paths().applicationSupportDir())
                storage() = std::make_unique<ImageDiskStore>(*folder);
        } catch (const std::exception &) {
            // No registry or no folder: images are then only kept in memory.
        }
    }
    closeWithApplication();
    ImageDiskStore *store = storage().get();
    // A store that failed stays allocated but is hidden from callers. The pointer remains owned
    // here and dies with setInstance() or application exit.
    return store && store->isOpen() ? store : nullptr;
}

void ImageDiskStore::setInstance(std::unique_ptr<ImageDiskStore> store)
{
    // Counts as an attempt, so that clearing with nullptr is not undone by the next instance()
    // call.
    instanceTried() = true;
    storage() = std::move(store);
    closeWithApplication();
}

ImageDiskStore::ImageDiskStore(const QString &folder, int maxObjects)
    : d(std::make_unique<Private>())
{
    d->folder = folder;
    d->filesFolder = folder + QLatin1Char('/') + QLatin1String(folderName);
    // With a limit of at least one, pruning cannot be told to empty the whole index.
    d->maxObjects = std::max(1, maxObjects);
    // Connection names are global to the process; a unique one keeps two stores from replacing
    // each other's connection.
    d->connection
        = QStringLiteral("navro-image-store-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().mkpath(d->filesFolder)) {
        navro::log(logPrefix, QStringLiteral("cannot create ") + d->filesFolder);
        return;
    }
    // Must be read before open(), which creates the database file when it is missing.
    const bool existed = QFileInfo::exists(databasePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        d->failed(db.lastError());
        return;
    }
    // Set before the first statements, because exec() refuses to run anything while it is false.
    d->open = true;
    // An index of cached files needs no flush to disk per change: every picture recorded would
    // otherwise wait for the disk on the UI thread. After a crash the write-ahead log still
    // leaves a consistent index; at worst the last few pictures are fetched again.
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        QSqlQuery setting(db);
        setting.prepare(QString::fromLatin1(pragma));
        d->exec(setting);
    }
    QSqlQuery create(db);
    create.prepare(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS cacheObject (_id INTEGER PRIMARY KEY, url TEXT, key TEXT "
        "UNIQUE,"
        " relativePath TEXT, eTag TEXT, validTill INTEGER, touched INTEGER, length INTEGER)"));
    if (!d->exec(create))
        return;
    if (!existed) {
        // A new index knows no files: files left from an earlier (repaired) index are orphans.
        const QDir files(d->filesFolder);
        for (const QString &name : files.entryList(QDir::Files))
            QFile::remove(files.filePath(name));
    }
}

ImageDiskStore::~ImageDiskStore()
{
    const QString connection = d->connection;
    {
        // The inner scope destroys this handle before removeDatabase(), which requires that no
        // handle is in use. It is invalid when the constructor returned before adding a
        // connection.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool ImageDiskStore::isOpen() const
{
    return d->open;
}

void ImageDiskStore::setClock(std::function<qint64()> now)
{
    // The function must be callable, since lookup() and record() invoke it without a check.
    d->now = std::move(now);
}

QString ImageDiskStore::databasePath() const
{
    return d->folder + QLatin1Char('/') + QLatin1String(databaseName);
}

QString ImageDiskStore::filePathFor(const QString &url) const
{
    // The name comes from a hash of the URL: nothing of the URL reaches the file system.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256);
    // Keeps 40 of the 64 hex digits. The same URL always gives the same name, so a new download
    // replaces the old file.
    return d->filesFolder + QLatin1Char('/') + QString::fromLatin1(hash.toHex().left(40))
        + QStringLiteral(".img");
}

std::optional<QString> ImageDiskStore::lookup(const QString &url)
{
    if (!d->open)
        return std::nullopt;
    QSqlQuery query(d->db());
    query.prepare(QStringLiteral("SELECT relativePath, validTill FROM cacheObject WHERE key = ?"));
    query.addBindValue(url);
    if (!d->exec(query) || !query.next())
        return std::nullopt;
    const QString path = d->filesFolder + QLatin1Char('/') + query.value(0).toString();
    const qint64 validTill = query.value(1).toLongLong();
    // The expiry moment itself still counts as valid: with validTill 5000, the entry is served at
    // 5000 and removed at 5001. A row whose file has vanished is dropped as well.
    if (validTill < d->now() || !QFileInfo::exists(path)) {
        remove(url);
        return std::nullopt;
    }
    QSqlQuery touch(d->db());
    touch.prepare(QStringLiteral("UPDATE cacheObject SET touched = ? WHERE key = ?"));
    touch.addBindValue(d->now());
    touch.addBindValue(url);
    // The result is ignored: the path is still good even if the use could not be recorded.
    d->exec(touch);
    return path;
}

void ImageDiskStore::record(const QString &url, qint64 length, const QDateTime &validTill)
{
    if (!d->open)
        return;
    QSqlQuery query(d->db());
    // The key column is unique, so recording a URL again replaces its row instead of adding a
    // second one.
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO cacheObject (url, key, relativePath, eTag, validTill, touched,"
        " length) VALUES (?, ?, ?, NULL, ?, ?, ?)"));
    query.addBindValue(url);
    query.addBindValue(url);
    query.addBindValue(QFileInfo(filePathFor(url)).fileName());
    const qint64 now = d->now();
    // Without a valid date the entry lasts 30 days, or 2,592,000,000 ms. That exceeds a 32-bit
    // int, hence the qint64 at the start of the product.
    query.addBindValue(validTill.isValid() ? validTill.toMSecsSinceEpoch()
                                           : now + qint64(defaultStaleDays) * 24 * 60 * 60 * 1000);
    query.addBindValue(now);
    query.addBindValue(length);
    if (!d->exec(query))
        return;

    // Keep at most maxObjects files, dropping the least recently used.
    QSqlQuery old(d->db());
    // SQLite accepts OFFSET only after LIMIT, and -1 means no limit. With 402 rows and a maximum
    // of 400, this yields the two least recently used.
    old.prepare(QStringLiteral("SELECT key, relativePath FROM cacheObject ORDER BY touched DESC"
                               " LIMIT -1 OFFSET ?"));
    old.addBindValue(d->maxObjects);
    if (!d->exec(old))
        return;
    // Keys are collected first, so no row is deleted while the select is still stepping through
    // the table.
    QStringList keys;
    while (old.next()) {
        keys << old.value(0).toString();
        QFile::remove(d->filesFolder + QLatin1Char('/') + old.value(1).toString());
    }
    for (const QString &key : std::as_const(keys)) {
        QSqlQuery del(d->db());
        del.prepare(QStringLiteral("DELETE FROM cacheObject WHERE key = ?"));
        del.addBindValue(key);
        d->exec(del);
    }
}

void ImageDiskStore::remove(const QString &url)
{
    if (!d->open)
        return;
    QSqlQuery query(d->db());
    query.prepare(QStringLiteral("DELETE FROM cacheObject WHERE key = ?"));
    query.addBindValue(url);
    d->exec(query);
    // Runs even if the delete statement failed. The name matches the one record() stored, as both
    // come from filePathFor().
    QFile::remove(filePathFor(url));
}

QString ImageDiskStore::filesFolder() const
{
    return d->filesFolder;
}

void ImageDiskStore::clearIndex()
{
    if (!d->open)
        return;
    QSqlQuery query(d->db());
    query.prepare(QStringLiteral("DELETE FROM cacheObject"));
    d->exec(query);
}

int ImageDiskStore::count()
{
    if (!d->open)
        return 0;
    QSqlQuery query(d->db());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM cacheObject"));
    // Zero therefore means either an empty index or a failed query.
    if (!d->exec(query) || !query.next())
        return 0;
    return query.value(0).toInt();
}

} // namespace navro::cache
