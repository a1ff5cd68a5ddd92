// The settings' storage side over real files in a temporary home: the download folder it picks
// and stores, what "Clear Cache" and "Clear Downloads" delete and, above all, what they must leave
// (the user's own files, what links point to, the shared temporary folder, the preferences and
// the support folder's other state), and the sizes shown.
#include "app/core/cache/image_disk_store.h"
#include "app/platform/paths.h"
#include "app/platform/preferences.h"
#include "app/platform/saved_video_list.h"
#include "app/settings/settings_storage.h"
#include "app/settings/storage_rules.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace navro::settings;
using namespace std::chrono_literals;

namespace {

// The folders of a temporary home.
class HomePaths : public platform::Paths
{
public:
    explicit HomePaths(const QString &home)
        : m_home(home)
    { }
    std::optional<QString> temporaryDir() const override { return m_home + "/tmp-shared"; }
    std::optional<QString> applicationSupportDir() const override { return m_home + "/support"; }
    std::optional<QString> documentsDir() const override { return m_home + "/Documents"; }
    std::optional<QString> downloadsDir() const override { return m_home + "/Downloads"; }
    std::optional<QString> videosDir() const override { return m_home + "/Videos"; }
    std::optional<QString> applicationTemporaryDir() const override
    {
        if (!m_cacheKnown)
            return std::nullopt;
        return m_home + "/cache";
    }
    std::optional<QString> applicationDocumentsDir() const override { return m_home + "/appdocs"; }
    bool m_cacheKnown = true;

private:
    QString m_home;
};

void plant(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(size), 'x'));
}

// Lists videos as the player's saver does (under their folder's canonical path), in the list of
// the support folder of `root`.
void listSaved(const QString &root, const QStringList &videos)
{
    const platform::SavedVideoList list(root + "/support/" + platform::SavedVideoList::fileName);
    for (const QString &video : videos) {
        const QFileInfo info(video);
        QVERIFY(list.add(QDir(info.absolutePath()).canonicalPath() + "/" + info.fileName()));
    }
}

QStringList listedVideos(const QString &root)
{
    return platform::SavedVideoList(root + "/support/" + platform::SavedVideoList::fileName)
        .videos();
}

// A temporary home with a storage over it.
struct Home
{
    QTemporaryDir dir;
    QString root = dir.path();
    HomePaths paths {root};
    std::unique_ptr<platform::Preferences> preferences
        = platform::Preferences::open(root + "/support/preferences.json");
    std::unique_ptr<cache::ImageDiskStore> images
        = std::make_unique<cache::ImageDiskStore>(root + "/support");
    SettingsStorage storage;
    int memoryClears = 0;

    Home()
    {
        SettingsStorage::Environment env;
        env.preferences = preferences.get();
        env.paths = &paths;
        env.environmentVariable = [](const QString &) { return std::nullopt; };
        env.homeFolder = [this] { return root; };
        env.clearMemoryImages = [this] { ++memoryClears; };
        env.imageStore = [this] { return images.get(); };
        env.settleDelay = 0ms;
        env.windowsFolders = false;
        storage.setEnvironment(env);
    }
};

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void downloadFolder_data()
    {
        QTest::addColumn<QString>("stored"); // relative to the home; "-": none
        QTest::addColumn<bool>("picked"); // stored as a folder the user picked
        QTest::addColumn<QString>("resolved");
        QTest::newRow("none stored: the Videos folder's navro") << "-" << false << "Videos/navro";
        QTest::newRow("inside Documents: replaced") << "Documents/Clips" << false << "Videos/navro";
        QTest::newRow("inside OneDrive: replaced") << "OneDrive/Videos" << false << "Videos/navro";
        QTest::newRow("a Documents folder elsewhere stays")
            << "Media/Documents/Clips" << false << "Media/Documents/Clips";
        QTest::newRow("a chosen folder stays") << "Films" << false << "Films";
        QTest::newRow("picked inside Documents stays")
            << "Documents/Films" << true << "Documents/Films";
        QTest::newRow("picked inside OneDrive stays")
            << "OneDrive/Films" << true << "OneDrive/Films";
    }
    void downloadFolder()
    {
        QFETCH(QString, stored);
        QFETCH(bool, picked);
        QFETCH(QString, resolved);
        Home home;
        if (stored != "-")
            home.preferences->setString("download_path", home.root + "/" + stored);
        if (picked)
            home.preferences->setBool("download_path_chosen", true);
        QVERIFY(test::runTask(home.storage.resolveDownloadFolder(), 10s).ok());
        const QString expected = home.root + "/" + resolved;
        QCOMPARE(home.storage.downloadPath(), expected);
        QCOMPARE(home.preferences->getString("download_path"), std::optional(expected));
        QVERIFY(QFileInfo(expected).isDir());
        QCOMPARE(home.storage.downloadsSizeText(), QStringLiteral("0.0 MB"));
        // A default put in place of the stored folder is not the user's pick.
        const bool replaced = expected != home.root + "/" + stored;
        QCOMPARE(home.preferences->getBool("download_path_chosen"),
            picked && !replaced ? std::optional(true) : std::nullopt);
    }

    // "Clear Downloads" deletes the videos the player saved at the top of the folder and nothing
    // else: the user's own videos there, whatever their names, and a partial file (the start-up
    // cleanup's) stay and are not counted.
    void clearDownloadsKeepsEverythingElse()
    {
        Home home;
        const QString folder = home.root + "/Videos/navro";
        const QString earlier = home.root + "/Videos/earlier";
        home.preferences->setString("download_path", folder);
        plant(folder + "/Film.mp4", 3000);
        plant(folder + "/Series_E2.mp4", 1200);
        plant(folder + "/Series_E3.mp4.part", 1000);
        plant(folder + "/Own Holiday.mp4", 5000);
        plant(folder + "/Own Trip.mp4.part", 700);
        plant(folder + "/notes.txt", 10);
        plant(folder + "/holiday.MP4", 10);
        plant(folder + "/sub/Other.mp4", 10);
        plant(earlier + "/Earlier.mp4", 40);
        plant(home.root + "/elsewhere/Precious.mp4", 20);
        plant(home.root + "/elsewhere/inside/Kept.mp4", 20);
        QVERIFY(QFile::link(home.root + "/elsewhere/Precious.mp4", folder + "/Linked.mp4"));
        QVERIFY(QFile::link(home.root + "/elsewhere/inside", folder + "/linked-folder"));
        // Saved here, saved in an earlier folder, saved and since deleted by the user, and names
        // that are on the list but not a saved video's file (a link, a sub-folder's file).
        listSaved(home.root,
            {folder + "/Film.mp4", folder + "/Series_E2.mp4", earlier + "/Earlier.mp4",
                folder + "/Gone.mp4", folder + "/Linked.mp4", folder + "/sub/Other.mp4"});
        QVERIFY(test::runTask(home.storage.resolveDownloadFolder(), 10s).ok());
        // Only what the clear would delete is counted.
        QCOMPARE(home.storage.downloadsBytes(), 4200);
        QCOMPARE(home.storage.downloadsSizeText(), QStringLiteral("4.1 KB"));
        QCOMPARE(home.storage.clearDownloadsRefusal(), std::nullopt);

        QCOMPARE(test::runTask(home.storage.clearDownloads(), 10s).get(),
            SettingsStorage::ClearResult::cleared);
        QCOMPARE(QDir(folder).entryList(
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
            QStringList({"Linked.mp4", "Own Holiday.mp4", "Own Trip.mp4.part", "Series_E3.mp4.part",
                "holiday.MP4", "linked-folder", "notes.txt", "sub"}));
        QVERIFY(QFile::exists(folder + "/sub/Other.mp4"));
        QVERIFY(QFile::exists(earlier + "/Earlier.mp4"));
        QVERIFY(QFile::exists(home.root + "/elsewhere/Precious.mp4"));
        QVERIFY(QFile::exists(home.root + "/elsewhere/inside/Kept.mp4"));
        QCOMPARE(home.storage.downloadsSizeText(), QStringLiteral("0.0 MB"));
        // The deleted and the vanished videos are off the list; the link in a video's place is
        // not a video of ours any more. The earlier folder's video is kept for when it is chosen
        // again.
        const QString canonicalFolder = QDir(folder).canonicalPath();
        QCOMPARE(listedVideos(home.root),
            QStringList({QDir(earlier).canonicalPath() + "/Earlier.mp4",
                canonicalFolder + "/sub/Other.mp4"}));

        // Back in the earlier folder, its saved video is counted and cleared.
        QVERIFY(test::runTask(home.storage.setDownloadFolder(earlier), 10s).get());
        QCOMPARE(home.storage.downloadsBytes(), 40);
        QCOMPARE(test::runTask(home.storage.clearDownloads(), 10s).get(),
            SettingsStorage::ClearResult::cleared);
        QVERIFY(!QFile::exists(earlier + "/Earlier.mp4"));
    }

    // The user's own videos in a folder of theirs are never the downloads, even when the download
    // folder points there and they have the saver's names.
    void clearDownloadsInTheUsersVideos_data()
    {
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("only the user's own")
            << QStringList {"Holiday.mp4", "Film_E1.mp4"} << QStringList {};
        QTest::newRow("the user's and a saved one")
            << QStringList {"Holiday.mp4", "Wedding.mp4"} << QStringList {"Film.mp4"};
        QTest::newRow("a browser's partial file")
            << QStringList {"Concert.mp4.part"} << QStringList {"Film_E4.mp4"};
    }
    void clearDownloadsInTheUsersVideos()
    {
        QFETCH(QStringList, own);
        QFETCH(QStringList, saved);
        Home home;
        const QString folder = home.root + "/Videos";
        for (const QString &name : own)
            plant(folder + "/" + name, 1000);
        QStringList savedPaths;
        for (const QString &name : saved) {
            plant(folder + "/" + name, 300);
            savedPaths.append(folder + "/" + name);
        }
        listSaved(home.root, savedPaths);
        QVERIFY(test::runTask(home.storage.setDownloadFolder(folder), 10s).get());
        QCOMPARE(home.storage.downloadsBytes(), qint64(300 * saved.size()));
        QCOMPARE(test::runTask(home.storage.clearDownloads(), 10s).get(),
            SettingsStorage::ClearResult::cleared);
        for (const QString &name : own)
            QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
        for (const QString &name : saved)
            QVERIFY2(!QFile::exists(folder + "/" + name), qPrintable(name));
        QCOMPARE(listedVideos(home.root), QStringList());
        QCOMPARE(home.storage.downloadsBytes(), 0);
    }

    void clearDownloadsRefuses_data()
    {
        QTest::addColumn<QString>("folder"); // "~" the home, "/" the root
        QTest::addColumn<QString>("reason");
        QTest::newRow("the home folder") << "~"
                                         << "the download folder holds the home folder";
        QTest::newRow("a parent of the home folder") << "~/.."
                                                     << "the download folder holds the home folder";
        QTest::newRow("the file-system root") << "/"
                                              << "the download folder is a drive root";
        QTest::newRow("a system folder") << "/usr/share"
                                         << "the download folder is a system folder";
        QTest::newRow("a missing folder") << "~/gone"
                                          << "the download folder does not exist";
        QTest::newRow("a link to a folder") << "~/link"
                                            << "the download folder is a link";
    }
    void clearDownloadsRefuses()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        Home home;
        plant(home.root + "/target/Film.mp4", 10);
        QVERIFY(QFile::link(home.root + "/target", home.root + "/link"));
        plant(home.root + "/Film.mp4", 10);
        // Saved videos: only the refusal keeps them.
        listSaved(home.root, {home.root + "/target/Film.mp4", home.root + "/Film.mp4"});
        folder.replace(QLatin1Char('~'), home.root);
        home.preferences->setString("download_path", folder);
        // Read without creating: the stored folder is taken as it is.
        home.storage.setDownloadFolderForTests(folder);
        QCOMPARE(home.storage.clearDownloadsRefusal(), std::optional(reason));
        QCOMPARE(test::runTask(home.storage.clearDownloads(), 10s).get(),
            SettingsStorage::ClearResult::refused);
        QVERIFY(QFile::exists(home.root + "/Film.mp4"));
        QVERIFY(QFile::exists(home.root + "/target/Film.mp4"));
        QCOMPARE(listedVideos(home.root).size(), 2);
    }

    // "Clear Cache" empties the application's own cache folder and the picture store, and
    // measures the same; the shared temporary folder, the preferences and the support folder's
    // other state stay, and so does what a link in the cache points to.
    void clearCacheKeepsTheRest()
    {
        Home home;
        plant(home.root + "/cache/thumbs/a.jpg", 1000);
        plant(home.root + "/cache/b.tmp", 500);
        plant(home.root + "/outside/keep.txt", 77);
        QVERIFY(QFile::link(home.root + "/outside", home.root + "/cache/outside-link"));
        plant(home.root + "/tmp-shared/other-program.lock", 5);
        plant(home.root + "/support/databases/app.db", 40);
        plant(home.root + "/support/shared_prefs/x.xml", 40);
        home.preferences->setBool("agreement_accepted", true);
        plant(home.images->filePathFor("https://img.example/p.jpg"), 2048);
        home.images->record("https://img.example/p.jpg", 2048, QDateTime());
        QCOMPARE(home.images->count(), 1);

        QVERIFY(test::runTask(home.storage.measureCache(), 10s).ok());
        QCOMPARE(home.storage.cacheSizeText(), formatByteSize(1000 + 500 + 2048));
        QVERIFY(!home.storage.isMeasuringCache());

        QVERIFY(test::runTask(home.storage.clearSystemCache(), 10s).get());
        QCOMPARE(home.memoryClears, 1);
        QVERIFY(
            QDir(home.root + "/cache")
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(QDir(home.root + "/cache").exists());
        QCOMPARE(home.images->count(), 0);
        QVERIFY(QDir(home.images->filesFolder()).isEmpty());
        QVERIFY(QFile::exists(home.root + "/outside/keep.txt"));
        QVERIFY(QFile::exists(home.root + "/tmp-shared/other-program.lock"));
        QVERIFY(QFile::exists(home.root + "/support/databases/app.db"));
        QVERIFY(QFile::exists(home.root + "/support/shared_prefs/x.xml"));
        QVERIFY(QFile::exists(home.root + "/support/preferences.json"));
        QCOMPARE(platform::Preferences::open(home.root + "/support/preferences.json")
                     ->getBool("agreement_accepted"),
            std::optional(true));
        QCOMPARE(home.storage.cacheSizeText(), QStringLiteral("0.0 MB"));
    }

    void cacheThatCannotBeFound()
    {
        Home home;
        home.paths.m_cacheKnown = false;
        QVERIFY(test::runTask(home.storage.measureCache(), 10s).ok());
        QCOMPARE(home.storage.cacheSizeText(), QStringLiteral("Error"));
        QVERIFY(!home.storage.isMeasuringCache());
        QVERIFY(!test::runTask(home.storage.clearSystemCache(), 10s).get());
    }

    // A folder the user picks is stored as chosen, without the Documents rule, and is still the
    // download folder the next time settings opens.
    void pickedFolder()
    {
        Home home;
        const QString picked = home.root + "/Documents/Films";
        plant(picked + "/A.mp4", 1536);
        plant(picked + "/Mine.mp4", 4000);
        listSaved(home.root, {picked + "/A.mp4"});
        QVERIFY(test::runTask(home.storage.setDownloadFolder(picked), 10s).get());
        QCOMPARE(home.preferences->getString("download_path"), std::optional(picked));
        QCOMPARE(home.preferences->getBool("download_path_chosen"), std::optional(true));
        QCOMPARE(home.storage.downloadPath(), picked);
        QCOMPARE(home.storage.downloadsSizeText(), QStringLiteral("1.5 KB"));

        // The next opening reads the stored preferences again and keeps the pick.
        const std::unique_ptr<platform::Preferences> reopened
            = platform::Preferences::open(home.root + "/support/preferences.json");
        SettingsStorage next;
        SettingsStorage::Environment env;
        env.preferences = reopened.get();
        env.paths = &home.paths;
        env.environmentVariable = [](const QString &) { return std::nullopt; };
        env.homeFolder = [&home] { return home.root; };
        env.windowsFolders = false;
        next.setEnvironment(env);
        QVERIFY(test::runTask(next.resolveDownloadFolder(), 10s).ok());
        QCOMPARE(next.downloadPath(), picked);
        QCOMPARE(reopened->getString("download_path"), std::optional(picked));
        QVERIFY(QFile::exists(picked + "/A.mp4"));
    }

    // A pick that cannot be stored is not taken: the folder stays, and so does its mark.
    void pickedFolderNotStored()
    {
        Home home;
        const QString earlier = home.root + "/Videos/Earlier";
        QVERIFY(test::runTask(home.storage.setDownloadFolder(earlier), 10s).get());
        // The preference file can no longer be written (a folder took its place).
        const QString file = home.preferences->filePath();
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        QSignalSpy changed(&home.storage, &SettingsStorage::changed);
        QVERIFY(
            !test::runTask(home.storage.setDownloadFolder(home.root + "/Elsewhere"), 10s).get());
        QCOMPARE(home.storage.downloadPath(), earlier);
        QVERIFY(changed.isEmpty());
        QCOMPARE(home.preferences->getString("download_path"), std::optional(earlier));
        QCOMPARE(home.preferences->getBool("download_path_chosen"), std::optional(true));
    }

    void directorySizeDoesNotFollowLinks()
    {
        QTemporaryDir dir;
        plant(dir.filePath("tree/a"), 100);
        plant(dir.filePath("tree/deep/b"), 200);
        plant(dir.filePath("tree/databases/c"), 400);
        plant(dir.filePath("big/d"), 100000);
        QVERIFY(QFile::link(dir.filePath("big"), dir.filePath("tree/link")));
        QCOMPARE(directorySize(dir.filePath("tree")), 700);
        QCOMPARE(directorySize(dir.filePath("tree"), {QStringLiteral("databases")}), 300);
        QCOMPARE(directorySize(dir.filePath("missing")), 0);
        QCOMPARE(directorySize(dir.filePath("tree/link")), 0);
    }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"
