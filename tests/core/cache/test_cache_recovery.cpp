/*
 * Tests how broken image cache databases are noticed and removed at start-up, how the in-memory
 * image cache evicts, and that a process with an open store exits normally. Before each test,
 * init() builds a private folder tree and a registry holding its paths and preferences, and makes
 * that registry the global one the code under test reads; cleanup() withdraws it. Two preference
 * flags link the parts: the error filter sets cache_db_needs_repair, and checkAndRepairOnStartup()
 * acts on it or on a missing cache_db_v1_initial_clean, deletes the database files and writes both
 * flags.
 */
#include "app/core/cache/cache_recovery.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/detached.h"
#include "app/core/common/error_hooks.h"
#include "app/global_error_filter.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using navro::platform::PluginRegistry;
using navro::platform::Preferences;

namespace {

// Paths into a private folder tree; each lookup can be made to fail.
class FolderPaths : public navro::platform::Paths
{
public:
    explicit FolderPaths(QString root)
        : m_root(std::move(root))
    { }
    // Read at each call of applicationDocumentsDir(), so a test can set it through m_paths after
    // the registry has taken the object.
    bool documentsMissing = false;

    // Deliberately a different folder from applicationTemporaryDir(), as documentsDir() is from
    // applicationDocumentsDir(): a repair that used the wrong lookup would empty a folder the
    // tests expect to stay full.
    std::optional<QString> temporaryDir() const override { return m_root + "/shared-tmp"; }
    std::optional<QString> applicationSupportDir() const override { return m_root + "/support"; }
    std::optional<QString> documentsDir() const override { return m_root + "/user-documents"; }
    std::optional<QString> downloadsDir() const override { return std::nullopt; }
    std::optional<QString> videosDir() const override { return std::nullopt; }
    std::optional<QString> applicationTemporaryDir() const override { return m_root + "/tmp"; }
    std::optional<QString> applicationDocumentsDir() const override
    {
        if (documentsMissing)
            return std::nullopt;
        return m_root + "/documents";
    }

private:
    QString m_root;
};

// Two databases, each with the write-ahead log, shared-memory and rollback journal files SQLite
// keeps beside it: eight names. "imageCache.db" must stay first, because
// undeletableFileDoesNotStopTheRepair() leaves it out with mid(1).
const QStringList databaseFiles {
    "imageCache.db",
    "imageCache.db-wal",
    "imageCache.db-shm",
    "imageCache.db-journal",
    "libCachedImageData.db",
    "libCachedImageData.db-wal",
    "libCachedImageData.db-shm",
    "libCachedImageData.db-journal",
};

// Carries a chosen text in what(), so the same wording can be tested as a string and as an
// exception.
class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

class CacheRecoveryTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the registry, so it is destroyed after it and the preferences file's folder
    // outlives the preferences.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<PluginRegistry> m_registry;
    // Not owned: points into the object handed to m_registry and is valid only between init() and
    // cleanup().
    FolderPaths *m_paths = nullptr;

    QString folder(const QString &name) const { return m_root->filePath(name); }
    Preferences &preferences() { return m_registry->preferences(); }

    // Creates the folder with its parents and puts a one-byte file in it for each name. Returns
    // void because QVERIFY leaves the enclosing function with a plain return.
    void fill(const QString &dir, const QStringList &names)
    {
        QVERIFY(QDir().mkpath(dir));
        for (const QString &name : names) {
            QFile file(dir + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

    // Lists subfolders as well as files, sorted by name, so results can be compared with exact
    // lists. A folder that does not exist also gives an empty list.
    QStringList remaining(const QString &dir) const
    {
        return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_registry = std::make_unique<PluginRegistry>();
        auto paths = std::make_unique<FolderPaths>(m_root->path());
        // Taken before the move below, which leaves the unique_ptr empty.
        m_paths = paths.get();
        m_registry->setPaths(std::move(paths));
        m_registry->setPreferences(Preferences::open(folder("support/preferences.json")));
        navro::platform::setRegistry(m_registry.get());
    }

    void cleanup()
    {
        // The global pointer goes first, so that nothing can reach the registry while it is being
        // destroyed.
        navro::platform::setRegistry(nullptr);
        m_registry.reset();
    }

    // The near misses matter most: 1032 counts beside "cache store" but not in an HTTP message,
    // and the word "database" alone is not enough, so unrelated failures do not cost the user the
    // cache.
    void filterRecognisesCacheDatabaseErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("sqflite readonly write")
            << "DatabaseException(attempt to write a readonly database) sqflite" << true;
        QTest::newRow("upper case markers") << "SQLITE_READONLY_DBMOVED in CacheObject" << true;
        QTest::newRow("1032 with cache") << "SqliteException(1032): cache store" << true;
        QTest::newRow("closed database") << "DATABASE_CLOSED" << true;
        QTest::newRow("1032 without a cache word") << "HTTP error 1032 from the server" << false;
        QTest::newRow("database without a SQLite marker") << "database is busy" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("unrelated") << "Connection refused" << false;
    }

    // Runs each row through both overloads, which must agree: the plain text, and an exception
    // whose what() is that text.
    void filterRecognisesCacheDatabaseErrors()
    {
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(navro::isCacheDatabaseError(text), match);
        QCOMPARE(navro::isCacheDatabaseError(std::make_exception_ptr(SqlError(text.toStdString()))),
            match);
    }

    // The error filter swallows cache-database errors from both hooks and asks for one repair;
    // other errors go to the hooks that were there before.
    void errorFilterSchedulesTheRepairOnce()
    {
        navro::ErrorHooks &hooks = navro::ErrorHooks::instance();
        QStringList previousFramework;
        QStringList previousPlatform;
        // The recording hooks have to be in place before the filter is installed, since it
        // forwards to whatever hooks it finds then; set later, they would replace it.
        hooks.setFrameworkHook([&](std::exception_ptr e) {
            previousFramework.append(navro::ErrorHooks::errorText(e));
        });
        hooks.setPlatformHook([&](std::exception_ptr e) {
            previousPlatform.append(navro::ErrorHooks::errorText(e));
            return true;
        });
        navro::installGlobalErrorFilter();

        const auto cacheError
            = std::make_exception_ptr(SqlError("sqflite: attempt to write a readonly database"));
        hooks.reportFrameworkError(cacheError);
        QCOMPARE(preferences().getBool("cache_db_needs_repair"), std::optional<bool>(true));
        // Within one run the request is written once: a second error changes nothing.
        QVERIFY(preferences().remove("cache_db_needs_repair"));
        // With the flag removed, any further write would make it reappear. The true result must
        // come from the filter itself, as the recording hook is shown below not to have run.
        QVERIFY(hooks.reportPlatformError(cacheError));
        hooks.reportFrameworkError(cacheError);
        QVERIFY(!preferences().contains("cache_db_needs_repair"));
        QVERIFY(previousFramework.isEmpty());
        QVERIFY(previousPlatform.isEmpty());

        hooks.reportFrameworkError(std::make_exception_ptr(SqlError("error 1032 from peer")));
        QCOMPARE(previousFramework, QStringList {"error 1032 from peer"});
        QVERIFY(hooks.reportPlatformError(std::make_exception_ptr(SqlError("database busy"))));
        QCOMPARE(previousPlatform, QStringList {"database busy"});

        // A fire-and-forget task that fails ends in the platform hook, not in a crash.
        auto failing = []() -> QCoro::Task<void> {
            // The co_return after the throw makes this lambda a coroutine, so the exception is
            // held in the task. Without it the throw would happen at the call failing(), before
            // detached() had anything to handle.
            throw SqlError("task failed");
            co_return;
        };
        navro::detached(failing());
        // Runs the event loop until the count is 2: "database busy" from above, then the task's
        // error.
        QTRY_COMPARE(previousPlatform.size(), 2);
        QCOMPARE(previousPlatform.last(), QStringLiteral("task failed"));

        // Both recording lambdas refer to lists local to this test, so the process-wide hooks must
        // not keep them.
        hooks.setFrameworkHook({});
        hooks.setPlatformHook({});
    }

    void freshInstallationDeletesTheFilesAndRecordsTheClean()
    {
        // Neither flag is set, which is what makes this a fresh installation. "imageCache.db.bak"
        // must survive although it begins with a database name: files are matched by whole name,
        // not by prefix.
        for (const char *dir : {"tmp", "support", "documents", "documents/databases"})
            fill(folder(dir), databaseFiles + QStringList {"keep.db", "imageCache.db.bak"});
        fill(folder("shared-tmp"), databaseFiles);
        fill(folder("user-documents"), databaseFiles);

        navro::test::runTask(navro::checkAndRepairOnStartup()).get();

        const QStringList kept {"imageCache.db.bak", "keep.db"};
        QCOMPARE(remaining(folder("tmp")), kept);
        QCOMPARE(remaining(folder("documents/databases")), kept);
        QCOMPARE(remaining(folder("documents")), QStringList({"databases"}) + kept);
        // Not compared with the exact list, because init() places preferences.json in this folder
        // too.
        QVERIFY(!remaining(folder("support")).contains("imageCache.db"));
        // Folders the application does not own are never touched.
        QCOMPARE(remaining(folder("shared-tmp")).size(), databaseFiles.size());
        QCOMPARE(remaining(folder("user-documents")).size(), databaseFiles.size());
        QCOMPARE(preferences().getBool("cache_db_v1_initial_clean"), std::optional<bool>(true));
        QCOMPARE(preferences().getBool("cache_db_needs_repair"), std::optional<bool>(false));
    }

    void cleanInstallationWithoutRequestTouchesNothing()
    {
        fill(folder("tmp"), databaseFiles);
        // Both flags are needed for the repair to stay idle: without this one the start-up would
        // count as a first run and delete the files.
        preferences().setBool("cache_db_v1_initial_clean", true);
        preferences().setBool("cache_db_needs_repair", false);
        navro::test::runTask(navro::checkAndRepairOnStartup()).get();
        QCOMPARE(remaining(folder("tmp")).size(), databaseFiles.size());
    }

    void requestedRepairRuns()
    {
        // Only two of the eight names exist, so the repair also has to cope with files that are
        // absent.
        fill(folder("support"), {"libCachedImageData.db", "libCachedImageData.db-wal"});
        preferences().setBool("cache_db_v1_initial_clean", true);
        preferences().setBool("cache_db_needs_repair", true);
        navro::test::runTask(navro::checkAndRepairOnStartup()).get();
        QCOMPARE(remaining(folder("support")), QStringList {"preferences.json"});
        QCOMPARE(preferences().getBool("cache_db_needs_repair"), std::optional<bool>(false));
    }

    // A file that cannot be deleted (here a folder in its place) does not stop the others, and
    // the flags are still written.
    void undeletableFileDoesNotStopTheRepair()
    {
        fill(folder("tmp"), databaseFiles.mid(1));
        // Makes "imageCache.db" a folder with a file inside, which cannot be removed as a file.
        // The other seven names are ordinary files and must go.
        fill(folder("tmp/imageCache.db"), {"inside"});
        navro::test::runTask(navro::checkAndRepairOnStartup()).get();
        QCOMPARE(remaining(folder("tmp")), QStringList {"imageCache.db"});
        QCOMPARE(preferences().getBool("cache_db_v1_initial_clean"), std::optional<bool>(true));
    }

    // "documents" and "documents/databases" both come from the one documents lookup, so its
    // failure shortens the list from four folders to two.
    void missingDocumentsFolderLeavesOutBothItsFolders()
    {
        m_paths->documentsMissing = true;
        const QStringList folders = navro::cacheDatabaseFolders(navro::applicationCacheFolders());
        QCOMPARE(folders, QStringList({folder("tmp"), folder("support")}));
        fill(folder("tmp"), databaseFiles);
        fill(folder("support"), databaseFiles);
        navro::test::runTask(navro::checkAndRepairOnStartup()).get();
        QVERIFY(remaining(folder("tmp")).isEmpty());
        QCOMPARE(remaining(folder("support")), QStringList {"preferences.json"});
    }

    // The first lookup throws and the third is left empty; neither may keep the second one's
    // folder out of the result.
    void lookupThatFailsIsLeftOut()
    {
        navro::CacheFolderLookup lookup {
            []() -> std::optional<QString> { throw std::runtime_error("no folder"); },
            [this] { return std::optional<QString>(folder("support")); },
            {},
        };
        QCOMPARE(navro::cacheDatabaseFolders(lookup), QStringList {folder("support")});
    }

    void imageCacheEvictsLeastRecentlyUsed()
    {
        navro::cache::ImageMemoryCache cache;
        const QImage small(10, 10, QImage::Format_ARGB32); // 400 bytes
        cache.setMaximumCount(3);
        cache.insert("a", small);
        cache.insert("b", small);
        cache.insert("c", small);
        // find() renews an entry's place, so b is now the oldest and is the one dropped when d
        // exceeds the limit of three.
        QVERIFY(cache.find("a")); // a is now the most recent
        cache.insert("d", small);
        QVERIFY(!cache.contains("b"));
        QVERIFY(cache.contains("a") && cache.contains("c") && cache.contains("d"));

        // Three images take 1200 bytes, so one must go, leaving 800. It is c, the oldest after a
        // was renewed; the contains() calls above must not count as use, or a would be dropped
        // instead.
        cache.setMaximumBytes(1000); // room for two images
        QCOMPARE(cache.count(), 2);
        QCOMPARE(cache.totalBytes(), 800);
        QVERIFY(!cache.contains("c"));

        // 100 x 100 pixels at 4 bytes each is 40000 bytes against a limit of 1000, so it is
        // refused.
        const QImage large(100, 100, QImage::Format_ARGB32); // larger than the whole cache
        cache.insert("large", large);
        QVERIFY(!cache.contains("large"));
        // The old 400 bytes of a are subtracted before the new 400 are added; otherwise the total
        // would be 1200.
        cache.insert("a", small); // replacing keeps the byte count right
        QCOMPARE(cache.totalBytes(), 800);
        cache.clear();
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.totalBytes(), 0);
    }

    // The shared store is open when the application returns from main: it closes before Qt SQL
    // goes away, so the process ends normally with its own exit code.
    void sharedStoreClosesWithTheApplication()
    {
        QTemporaryDir folder;
        QProcess probe;
        // The probe is a separate program because the behaviour under test happens after main
        // returns. The build supplies its path through the macro.
        probe.start(QStringLiteral(NAVRO_STORE_EXIT_PROBE), {folder.path()});
        QVERIFY(probe.waitForFinished(20000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // The probe's other codes tell where it stopped: 2 without a folder argument, 3 without a
        // shared store, 4 when the store does not count exactly one entry.
        QCOMPARE(probe.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(CacheRecoveryTest)
#include "test_cache_recovery.moc"
