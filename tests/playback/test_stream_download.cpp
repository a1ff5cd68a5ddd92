// Saving a stream while it plays, against the stand-in: the preference switches, ".part" then
// rename, an existing file kept, a leftover .part not in the way, a playlist not saved, cancel by
// owner token, streams of any size bounded only by the free disk space; and the file-name rule
// over hostile titles; only videos saved whole go on the list of saved videos.
#include "app/platform/preferences.h"
#include "app/platform/saved_video_list.h"
#include "app/playback/stream_download_service.h"
#include "tests/support/stand_in_service.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace navro;
using navro::test::standIn;

namespace {

// Byte i of the stand-in's /media/sized/ streams.
char sizedByte(qint64 i)
{
    // The division term shifts the pattern by one after 4093 bytes. Multiplying by 7 alone repeats
    // after 256 bytes, so a block written at a wrong multiple of 256 would go unnoticed. Bytes 0
    // and 256 are both 0, but byte 4096 is 28672 + 1, which masks to 1.
    return char((i * 7 + i / 4093) & 0xFF);
}

} // namespace

// Tests share one service singleton, so service() has to run before a test uses it: it swaps in a
// new store, folder and list file. After that a test starts a download, lets the event loop run
// until the service reports back, and checks the folder and the list on disk.
class TestStreamDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The service gets a raw pointer to this store, so the store has to live as long as the
    // service may read it. Whoever replaces it must call setDependencies() with the new pointer
    // before using the service again, as service() does.
    std::unique_ptr<platform::Preferences> m_store;
    QString m_folder;
    QString m_listFile;

    // The random directory names keep files of one test out of the next, although the service
    // object is the same. Neither the download folder nor the directory of the list file is
    // created here, so a test can tell whether the service made them.
    StreamDownloadService &service(bool on = true)
    {
        m_listFile = m_dir.filePath(QUuid::createUuid().toString() + "/support/saved_videos.json");
        m_store
            = platform::Preferences::open(m_dir.filePath(QUuid::createUuid().toString() + ".json"));
        m_folder = m_dir.filePath(QUuid::createUuid().toString() + "/Videos/Navro");
        // With on == false the switch stays unset rather than being stored as false, so the test
        // covers a user who has not touched the setting.
        if (on)
            m_store->setBool("download_while_streaming", true);
        m_store->setString("download_path", m_folder);
        StreamDownloadService &s = StreamDownloadService::instance();
        s.setDependencies(m_store.get(), nullptr);
        s.setSavedVideoList(m_listFile);
        return s;
    }

    // The list of saved videos, as names in the download folder.
    QStringList listedNames() const
    {
        QStringList names;
        // The list holds canonical paths, while the temporary directory may be reached through a
        // symbolic link, so the folder is resolved before comparing. A path outside it keeps an
        // "elsewhere: " prefix, which makes a comparison with plain names fail visibly.
        const QString folder = QDir(m_folder).canonicalPath();
        for (const QString &path : platform::SavedVideoList(m_listFile).videos())
            names.append(QFileInfo(path).absolutePath() == folder ? QFileInfo(path).fileName()
                                                                  : "elsewhere: " + path);
        return names;
    }

    QString clip() const { return standIn().url("/media/video/clip.mp4").toString(); }

private slots:
    void initTestCase() { standIn(); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("episode");
        QTest::addColumn<QString>("name");
        // The colon becomes an underscore, the space stays, and the episode goes before the
        // extension: "A: B" with 3 gives "A_ B_E3.mp4". An episode of -1 in this table means none.
        QTest::newRow("colon") << "A: B" << qint64(3) << "A_ B_E3.mp4";
        QTest::newRow("question") << "Who?" << qint64(-1) << "Who_.mp4";
        QTest::newRow("slash and colon") << "x/y:z" << qint64(12) << "x_y_z_E12.mp4";
        // Two rules meet here. The slashes turn into underscores, giving ".._.._etc_passwd", and
        // the leading dot then gets an underscore in front, so the result is neither a path nor a
        // hidden file.
        QTest::newRow("traversal") << "../../etc/passwd" << qint64(-1) << "_.._.._etc_passwd.mp4";
        // Trailing dots are dropped, which leaves nothing of this title, so the name falls back to
        // "video", as for an empty title.
        QTest::newRow("dots only") << "..." << qint64(-1) << "video.mp4";
        QTest::newRow("trailing dots and spaces") << "Name. . " << qint64(-1) << "Name.mp4";
        // Control characters and the right-to-left override U+202E are removed, not replaced by an
        // underscore. The override could make a name display with its extension in another place.
        QTest::newRow("control characters")
            << QString("Bad\u0001\nName\u202E") << qint64(-1) << "BadName.mp4";
        // Windows reserves device names such as CON whatever their case, and also when an
        // extension follows. The underscore in front is therefore expected for "nul.txt" too,
        // where the episode suffix alone would not help.
        QTest::newRow("device name") << "CON" << qint64(-1) << "_CON.mp4";
        QTest::newRow("device name with extension") << "nul.txt" << qint64(2) << "_nul.txt_E2.mp4";
        // The title is cut to 120 characters before the extension is added, so the whole name has
        // 124 and still ends in ".mp4".
        QTest::newRow("long") << QString(300, 'a') << qint64(-1) << QString(120, 'a') + ".mp4";
        QTest::newRow("empty") << "" << qint64(-1) << "video.mp4";
        QTest::newRow("hidden") << ".profile" << qint64(-1) << "_.profile.mp4";
    }

    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(qint64, episode);
        QFETCH(QString, name);
        const QString built = StreamDownloadService::fileNameFor(
            title, episode < 0 ? std::nullopt : std::optional<qint64>(episode));
        QCOMPARE(built, name);
        QTemporaryDir folder;
        // targetPath() is a second barrier behind fileNameFor(): it yields a path directly inside
        // the canonical folder, and nothing for a name such as "../x.mp4" that would climb out of
        // it.
        const auto path = StreamDownloadService::targetPath(folder.path(), built);
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).absolutePath(), QDir(folder.path()).canonicalPath());
        QVERIFY(!StreamDownloadService::targetPath(folder.path(), "../x.mp4"));
    }

    void offOrWithoutFolderDoesNothing()
    {
        // A token of 0 means that no download was started. The refused call must not create the
        // folder either.
        QCOMPARE(service(false).start(clip(), "A.mp4"), quint64(0));
        QVERIFY(!QDir(m_folder).exists());
        service(true);
        // Here the switch is on and just the folder is missing, so the refusal can't come from the
        // switch.
        m_store->remove("download_path");
        QCOMPARE(StreamDownloadService::instance().start(clip(), "A.mp4"), quint64(0));
    }

    void savesThroughAPartFileThenRenames()
    {
        StreamDownloadService &s = service();
        QVERIFY(QDir().mkpath(m_folder));
        // A leftover from an earlier run occupies the very name the new download writes to. If its
        // five bytes were kept or appended to, the size comparison with the source would fail.
        QFile part(m_folder + "/Film_E1.mp4.navro.part");
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write("stale");
        part.close();
        // The spy is connected before start() so that no emission is missed. The second signal
        // argument, at(1), tells whether the save succeeded.
        QSignalSpy finished(&s, &StreamDownloadService::finished);
        const quint64 token = s.start(clip(), "Film_E1.mp4");
        QVERIFY(token);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(1).toBool(), true);
        QFile saved(m_folder + "/Film_E1.mp4");
        QVERIFY(saved.exists());
        QFile source(standIn().mediaDir() + "/video/clip.mp4");
        QCOMPARE(saved.size(), source.size());
        QVERIFY(!QFile::exists(m_folder + "/Film_E1.mp4.navro.part"));
        // The saved video is listed by its path, the leftover that was in its way is not.
        QCOMPARE(platform::SavedVideoList(m_listFile).videos(),
            QStringList {QFileInfo(m_folder + "/Film_E1.mp4").canonicalFilePath()});
        // A complete file is never replaced.
        QCOMPARE(s.start(clip(), "Film_E1.mp4"), quint64(0));
        QCOMPARE(listedNames(), QStringList {"Film_E1.mp4"});
    }

    void failuresAndPlaylistsLeaveNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("type");
        QTest::newRow("not found") << "/media/video/missing.mp4"
                                   << ""
                                   << "";
        QTest::newRow("playlist type") << "/media/video/list.m3u8"
                                       << "#EXTM3U\n#EXT-X-VERSION:3\n"
                                       << "application/vnd.apple.mpegurl";
        // The address and the declared type both claim a video here, so the playlist can be
        // recognised by its first bytes alone. The row before covers recognition by type.
        QTest::newRow("playlist bytes") << "/media/video/list2.mp4"
                                        << "#EXTM3U\nseg.ts\n"
                                        << "video/mp4";
    }

    void failuresAndPlaylistsLeaveNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, type);
        if (!type.isEmpty())
            standIn().setRawAnswer(path, 200, body, type);
        StreamDownloadService &s = service();
        QSignalSpy finished(&s, &StreamDownloadService::finished);
        const quint64 token = s.start(standIn().url(path).toString(), "P.mp4");
        // These failures become known after the request is under way, so start() still hands out a
        // token and the failure arrives through finished().
        QVERIFY(token);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());
        QCOMPARE(listedNames(), QStringList());
    }

    // A stream far larger than any service answer is saved whole, announced or not: its bytes go
    // to the file as they arrive.
    void savesStreamsOfAnySize_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("announced length") << "";
        QTest::newRow("no announced length") << "?chunked=1";
    }

    void savesStreamsOfAnySize()
    {
        QFETCH(QString, query);
        // The size is 17825915 bytes. The odd 123 keeps it off a round block size, so a lost last
        // block shows in the size check.
        constexpr qint64 size = 17 * 1024 * 1024 + 123;
        StreamDownloadService &s = service();
        QSignalSpy finished(&s, &StreamDownloadService::finished);
        const quint64 token = s.start(
            standIn().url("/media/sized/" + QString::number(size)).toString() + query, "Large.mp4");
        QVERIFY(token);
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(1).toBool(), true);
        QFile saved(m_folder + "/Large.mp4");
        QCOMPARE(saved.size(), size);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The probes are the first byte, byte 16777223 just past 16 MiB, and the last byte.
        // Together they show a wrong start, a shifted later part or a bad end without reading the
        // whole file.
        for (const qint64 at : {qint64(0), qint64(16 * 1024 * 1024 + 7), size - 1}) {
            QVERIFY(saved.seek(at));
            QCOMPARE(saved.read(1).at(0), sizedByte(at));
        }
        QVERIFY(!QFile::exists(m_folder + "/Large.mp4.navro.part"));
        QCOMPARE(listedNames(), QStringList {"Large.mp4"});
    }

    // The free space of the disk bounds a save: an announced length that would leave less than
    // the reserve is refused at the headers, and a stream without one stops when its bytes would.
    // Either way nothing is left in the folder.
    void theFreeDiskSpaceBoundsASave_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("announced length") << "";
        QTest::newRow("no announced length") << "?chunked=1";
    }

    void theFreeDiskSpaceBoundsASave()
    {
        QFETCH(QString, query);
        constexpr qint64 size = 24 * 1024 * 1024;
        constexpr qint64 room = 6 * 1024 * 1024;
        StreamDownloadService &s = service();
        // The disk shrinks as the partial file grows.
        const QString part = m_folder + "/Full.mp4.navro.part";
        // The probe reports the reserve plus 6 MiB, less what the partial file holds, so exactly
        // the reserve is left at 6 MiB. A missing file counts as size 0. The path is captured by
        // value because the service may call the probe outside this scope.
        s.setDependencies(m_store.get(), nullptr, [part](const QString &) {
            return StreamDownloadService::diskReserve + room - QFileInfo(part).size();
        });
        QSignalSpy finished(&s, &StreamDownloadService::finished);
        qint64 largestPart = 0;
        QTimer watch;
        // The partial file is gone once the save has failed, so its size has to be sampled
        // meanwhile. The timer fires while finished.wait() runs the event loop.
        connect(&watch, &QTimer::timeout, this,
            [&] { largestPart = std::max(largestPart, QFileInfo(part).size()); });
        watch.start(5);
        const quint64 token = s.start(
            standIn().url("/media/sized/" + QString::number(size)).toString() + query, "Full.mp4");
        QVERIFY(token);
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QVERIFY(!s.isRunning(token));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());
        QCOMPARE(listedNames(), QStringList());
        QVERIFY2(largestPart <= room, qPrintable(QString::number(largestPart)));
        // An announced 24 MiB exceeds the 6 MiB of room at once, so no byte may reach the disk.
        // Without a length the file may grow, but not past the room.
        if (query.isEmpty())
            QCOMPARE(largestPart, qint64(0));
    }

    // Cancelling one token stops only that download and deletes its partial file.
    void cancelActsOnlyForItsOwner()
    {
        StreamDownloadService &s = service();
        // The delay holds the answers back, so both downloads are still waiting when the first is
        // cancelled.
        standIn().setFault("/media/video/clip.mp4", "delay=3000", 2);
        const quint64 first = s.start(clip(), "One.mp4");
        const quint64 second = s.start(clip(), "Two.mp4");
        QVERIFY(first && second && first != second);
        QSignalSpy finished(&s, &StreamDownloadService::finished);
        s.cancel(first);
        // No event loop runs between cancel() and these checks, so cancelling must take effect
        // before it returns.
        QVERIFY(!s.isRunning(first));
        QVERIFY(s.isRunning(second));
        QVERIFY(!QFile::exists(m_folder + "/One.mp4.navro.part"));
        QTRY_VERIFY_WITH_TIMEOUT(!s.isRunning(second), 20000);
        QVERIFY(QFile::exists(m_folder + "/Two.mp4"));
        QVERIFY(!QFile::exists(m_folder + "/One.mp4"));
        // Only the download that completed is listed.
        QCOMPARE(listedNames(), QStringList {"Two.mp4"});
    }
};

QTEST_MAIN(TestStreamDownload)
#include "test_stream_download.moc"
