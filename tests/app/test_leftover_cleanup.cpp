// What an earlier run left behind, removed at start: planted files in a temporary home, some of
// the application's own making and older than the session, others that look alike.
#include "app/leftover_cleanup.h"
#include "app/platform/paths.h"
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using navro::LeftoverCleanup;

namespace {

// Folders of the temporary home; only what the cleanup asks for.
class HomePaths : public navro::platform::Paths
{
public:
    explicit HomePaths(QString home)
        : m_home(std::move(home))
    { }
    std::optional<QString> temporaryDir() const override { return m_home + "/tmp"; }
    std::optional<QString> applicationSupportDir() const override { return m_home + "/support"; }
    std::optional<QString> documentsDir() const override { return m_home + "/Documents"; }
    std::optional<QString> downloadsDir() const override { return m_home + "/Downloads"; }
    std::optional<QString> videosDir() const override { return m_home + "/Videos"; }
    std::optional<QString> applicationTemporaryDir() const override { return m_home + "/cache"; }
    std::optional<QString> applicationDocumentsDir() const override { return std::nullopt; }

private:
    QString m_home;
};

const QDateTime kLongAgo = QDateTime::currentDateTimeUtc().addDays(-2);

// Sets when `path` (a file or a folder; a link itself, not its target) was last written.
void setModified(const QString &path, const QDateTime &modified)
{
    const qint64 ms = modified.toMSecsSinceEpoch();
    const timespec times[2] = {{time_t(ms / 1000), long(ms % 1000) * 1000000},
        {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    QCOMPARE(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A file at `path` (folders made), last written long ago or now.
void plant(const QString &path, bool old = true)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("leftover");
    file.close();
    if (old)
        setModified(path, kLongAgo);
}

} // namespace

class LeftoverCleanupTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_homePath; // canonical, as the cleanup reports what it removed
    LeftoverCleanup::Folders m_folders;
    QDateTime m_sessionStart;

    QString at(const QString &relative) const { return m_homePath + '/' + relative; }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_homePath = QFileInfo(m_home->path()).canonicalFilePath();
        m_folders = {at("Videos/navro"), at("tmp"), at("cache"), QStringLiteral("navro_app")};
        // Everything the test writes now counts as written by the running session.
        m_sessionStart = QDateTime::currentDateTimeUtc().addSecs(-60);
    }

    // Every planted path, and whether the cleanup must delete it.
    void onlyOwnOldLeftoversGo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        // The download folder: the saver's partial files.
        QTest::newRow("partial video") << "Videos/navro/The Film_E3.mp4.navro.part" << true << true;
        QTest::newRow("partial video, odd name")
            << "Videos/navro/A_ B (2024).mp4.navro.part" << true << true;
        QTest::newRow("partial video of this session")
            << "Videos/navro/Now.mp4.navro.part" << false << false;
        QTest::newRow("complete video") << "Videos/navro/The Film_E3.mp4" << true << false;
        // A browser's partial download of a video in the same folder is not the saver's.
        QTest::newRow("browser's partial video")
            << "Videos/navro/Trailer.mp4.part" << true << false;
        QTest::newRow("other program's partial") << "Videos/navro/setup.exe.part" << true << false;
        QTest::newRow("bare suffix") << "Videos/navro/.navro.part" << true << false;
        QTest::newRow("nameless partial video") << "Videos/navro/.mp4.navro.part" << true << false;
        QTest::newRow("longer suffix") << "Videos/navro/clip.mp4.navro.partial" << true << false;
        QTest::newRow("suffix after it") << "Videos/navro/clip.mp4.navro.part.txt" << true << false;
        QTest::newRow("letter case") << "Videos/navro/clip.MP4.NAVRO.PART" << true << false;
        QTest::newRow("below the folder")
            << "Videos/navro/keep/clip.mp4.navro.part" << true << false;
        QTest::newRow("beside the folder") << "Videos/clip.mp4.navro.part" << true << false;
        // The post picker's folder in the temporary folder.
        QTest::newRow("picked photo")
            << "tmp/navro_app-AbCdEf/post-image-Xy12Za.jpg" << true << true;
        QTest::newRow("picked photo of this session")
            << "tmp/navro_app-GhIjKl/post-image-Xy12Za.jpg" << false << false;
        QTest::newRow("user file in the picker's folder")
            << "tmp/navro_app-MnOpQr/holiday.jpg" << true << false;
        QTest::newRow("picked photo, other program's folder")
            << "tmp/other_app-AbCdEf/post-image-Xy12Za.jpg" << true << false;
        QTest::newRow("picked photo, folder name too long")
            << "tmp/navro_app-AbCdEfG/post-image-Xy12Za.jpg" << true << false;
        QTest::newRow("photo name loose in the temporary folder")
            << "tmp/post-image-Xy12Za.jpg" << true << false;
        QTest::newRow("photo name, other template")
            << "tmp/navro_app-StUvWx/post-image-Xy12Za.jpeg" << true << false;
        QTest::newRow("photo name, one more letter")
            << "tmp/navro_app-StUvWx/post-image-Xy12Zab.jpg" << true << false;
        // The profile form's avatar pictures in the application's cache.
        QTest::newRow("avatar photo")
            << "cache/avatar-presets/photo-1f2e3d4c5b6a7988.jpg" << true << true;
        QTest::newRow("avatar preset")
            << "cache/avatar-presets/preset-ab12-avatar_teal.webp" << true << true;
        QTest::newRow("avatar preset, another picture's name")
            << "cache/avatar-presets/preset-ab12-portrait.webp" << true << false;
        QTest::newRow("avatar photo of this session")
            << "cache/avatar-presets/photo-abc.jpg" << false << false;
        QTest::newRow("avatar photo, not hex")
            << "cache/avatar-presets/photo-xyz.jpg" << true << false;
        QTest::newRow("avatar photo, other folder") << "cache/photo-abc.jpg" << true << false;
        QTest::newRow("avatar photo, png") << "cache/avatar-presets/photo-abc.png" << true << true;
        QTest::newRow("avatar photo, webp")
            << "cache/avatar-presets/photo-abc.webp" << true << false;
    }

    void onlyOwnOldLeftoversGo()
    {
        QFETCH(QString, path);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        plant(at(path), old);
        // The picker's folders are as old as their pictures.
        if (old && path.startsWith("tmp/") && path.count('/') == 2)
            setModified(QFileInfo(at(path)).absolutePath(), kLongAgo);

        const QStringList gone = LeftoverCleanup::removeLeftovers(m_folders, m_sessionStart);
        QCOMPARE(!QFileInfo::exists(at(path)), removed);
        QCOMPARE(gone.contains(at(path)), removed);
    }

    // The picker's folder goes with its last picture; one that still holds something stays, and
    // so does the running session's.
    void emptiedPickerFolderGoes()
    {
        plant(at("tmp/navro_app-AbCdEf/post-image-aaaaaa.jpg"));
        plant(at("tmp/navro_app-AbCdEf/post-image-bbbbbb.jpg"));
        setModified(at("tmp/navro_app-AbCdEf"), kLongAgo);
        plant(at("tmp/navro_app-KeepIt/post-image-cccccc.jpg"));
        plant(at("tmp/navro_app-KeepIt/notes.txt"));
        setModified(at("tmp/navro_app-KeepIt"), kLongAgo);
        QVERIFY(QDir().mkpath(at("tmp/navro_app-NowNow"))); // this session's, empty

        const QStringList gone = LeftoverCleanup::removeLeftovers(m_folders, m_sessionStart);
        QVERIFY(!QFileInfo::exists(at("tmp/navro_app-AbCdEf")));
        QVERIFY(gone.contains(at("tmp/navro_app-AbCdEf")));
        QVERIFY(!QFileInfo::exists(at("tmp/navro_app-KeepIt/post-image-cccccc.jpg")));
        QVERIFY(QFileInfo::exists(at("tmp/navro_app-KeepIt/notes.txt")));
        QVERIFY(QFileInfo::exists(at("tmp/navro_app-NowNow")));
        QCOMPARE(gone.size(), 4);
    }

    // Links in the folders are neither followed nor deleted: what they point at stays, wherever
    // it is.
    void linksAreNeverFollowed()
    {
        plant(at("outside/victim.mp4.navro.part"));
        plant(at("outside/post-image-vvvvvv.jpg"));
        plant(at("outside/photo-abc.jpg"));
        QVERIFY(QDir().mkpath(at("Videos/navro")));
        QVERIFY(QDir().mkpath(at("tmp")));
        QVERIFY(QDir().mkpath(at("cache")));
        QVERIFY(QFile::link(
            at("outside/victim.mp4.navro.part"), at("Videos/navro/link.mp4.navro.part")));
        QVERIFY(QFile::link(at("outside"), at("tmp/navro_app-LinkIt")));
        QVERIFY(QFile::link(at("outside"), at("cache/avatar-presets")));
        for (const char *link :
            {"Videos/navro/link.mp4.navro.part", "tmp/navro_app-LinkIt", "cache/avatar-presets"})
            setModified(at(link), kLongAgo);

        QCOMPARE(LeftoverCleanup::removeLeftovers(m_folders, m_sessionStart), QStringList());
        for (const char *kept : {"outside/victim.mp4.navro.part", "outside/post-image-vvvvvv.jpg",
                 "outside/photo-abc.jpg"})
            QVERIFY2(QFileInfo::exists(at(kept)), kept);
        for (const char *link :
            {"Videos/navro/link.mp4.navro.part", "tmp/navro_app-LinkIt", "cache/avatar-presets"})
            QVERIFY2(QFileInfo(at(link)).isSymLink(), link);
    }

    // A download folder chosen as a link is where the saver writes (it resolves the folder), so
    // its leftovers are found there.
    void downloadFolderThatIsALink()
    {
        plant(at("Disk/Saved/Film.mp4.navro.part"));
        plant(at("Disk/Saved/Film.mp4"));
        QVERIFY(QFile::link(at("Disk/Saved"), at("Videos-link")));
        LeftoverCleanup::Folders linked = m_folders;
        linked.downloads = at("Videos-link");
        QCOMPARE(LeftoverCleanup::removeLeftovers(linked, m_sessionStart),
            QStringList {at("Disk/Saved/Film.mp4.navro.part")});
        QVERIFY(QFileInfo::exists(at("Disk/Saved/Film.mp4")));
    }

    // A named pipe with the saver's name is not a file of ours; opening it would block.
    void specialFilesStay()
    {
        QVERIFY(QDir().mkpath(at("Videos/navro")));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(at("Videos/navro/pipe.mp4.navro.part")).constData(), 0600),
            0);
        QCOMPARE(LeftoverCleanup::removeLeftovers(m_folders, m_sessionStart), QStringList());
        QVERIFY(QFileInfo(at("Videos/navro/pipe.mp4.navro.part")).exists());
    }

    // Missing folders are no failure.
    void missingFolders()
    {
        QCOMPARE(LeftoverCleanup::removeLeftovers(m_folders, m_sessionStart), QStringList());
        QCOMPARE(LeftoverCleanup::removeLeftovers({}, m_sessionStart), QStringList());
    }

    // The download folder is the stored one; without one the saver writes nowhere, so there is
    // none to clean.
    void downloadFolderFromThePreference()
    {
        const HomePaths paths(m_homePath);
        auto preferences = navro::platform::Preferences::open(at("support/preferences.json"));
        QCOMPARE(LeftoverCleanup::folders(*preferences, paths).downloads, std::nullopt);
        preferences->setString("download_path", "");
        QCOMPARE(LeftoverCleanup::folders(*preferences, paths).downloads, std::nullopt);
        preferences->setString("download_path", at("Elsewhere/Saved"));
        const LeftoverCleanup::Folders folders = LeftoverCleanup::folders(*preferences, paths);
        QCOMPARE(folders.downloads, std::optional<QString>(at("Elsewhere/Saved")));
        QCOMPARE(folders.applicationCache, std::optional<QString>(at("cache")));
        QCOMPARE(folders.temporary, std::optional<QString>(QDir::tempPath()));
        QCOMPARE(folders.applicationName, QCoreApplication::applicationName());
    }
};

QTEST_GUILESS_MAIN(LeftoverCleanupTest)
#include "test_leftover_cleanup.moc"
