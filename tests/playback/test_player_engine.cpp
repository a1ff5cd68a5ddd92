// The player engine on real libmpv (loaded through the video module, vo=null/ao=null) against the
// stand-in's MP4 over HTTPS: every streaming property accepted, open, duration, resume seek, the
// subtitle text of both tracks, the end of the stream, owner tokens, no error-level log line, and
// which stream addresses the player screen lets reach the engine (named pipes as witnesses that a
// local file was never opened).
#include "app/platform/preferences.h"
#include "app/playback/mpv_player.h"
#include "app/playback/player_configuration.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_engine.h"
#include "app/playback/stream_download_service.h"
#include "app/playback/video_engine.h"
#include "app/playback/video_module.h"
#include "app/playback/view/video_view_module_api.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace navro;
using navro::test::standIn;
using std::chrono::microseconds;

namespace {

void headless(PlayerConfiguration &configuration)
{
    for (auto &[name, value] : configuration.engineOptions) {
        if (name == "vo")
            value = "null";
    }
    configuration.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
}

QString clipUrl()
{
    return standIn().url(QStringLiteral("/media/video/clip.mp4")).toString();
}

// Whether some process holds the named pipe open for reading right now (a reader waiting for a
// writer counts): a write-only open that does not wait then succeeds. It also lets such a reader
// go on, so an engine that did open the pipe never hangs the test.
bool pipeHasReader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

class TestPlayerEngine : public QObject
{
    Q_OBJECT

    // Local files for the address table: named pipes (one outside, one inside the download
    // folder), a saved video in the download folder, and the same video outside it.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::Preferences> m_store;
    QString m_pipe;
    QString m_folder;

    QStringList pipes() const { return {m_pipe, m_folder + "/Pipe.mp4"}; }

private slots:
    void initTestCase()
    {
        standIn();
        PlayerEngine::instance().setConfigurationHook(&headless);

        m_pipe = m_dir.filePath("pipe.mp4");
        m_folder = m_dir.filePath("Videos");
        QVERIFY(QDir().mkpath(m_folder));
        for (const QString &pipe : pipes())
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString clip = standIn().mediaDir() + "/video/clip.mp4";
        QVERIFY(QFile::copy(clip, m_folder + "/Saved_E1.mp4"));
        QVERIFY(QFile::copy(clip, m_folder + "/Saved_E2.mp4.part"));
        QVERIFY(QFile::copy(clip, m_dir.filePath("Outside.mp4")));
        QVERIFY(QFile::link(m_pipe, m_folder + "/Link.mp4"));
        QVERIFY(QFile::link(m_dir.filePath("Outside.mp4"), m_folder + "/Elsewhere.mp4"));
        m_store = platform::Preferences::open(m_dir.filePath("preferences.json"));
        m_store->setString("download_path", m_folder);
        StreamDownloadService::instance().setDependencies(m_store.get(), nullptr);
    }

    void moduleLoadsAndTheEngineChecksOut()
    {
        QVERIFY(VideoModule::load().version == NAVRO_VIDEO_MODULE_VERSION);
        initializeVideoEngine();
    }

    // A module is used only when its entry gives a table of the version this build expects.
    void moduleTablesAreCheckedBeforeUse_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("the view module")
            << "video_view" << QByteArray(NAVRO_VIDEO_VIEW_MODULE_ENTRY)
            << NAVRO_VIDEO_VIEW_MODULE_VERSION << QString();
        QTest::newRow("a module that is not there")
            << "no_such_module" << QByteArray(NAVRO_VIDEO_MODULE_ENTRY)
            << NAVRO_VIDEO_MODULE_VERSION << "the test module was not found";
        QTest::newRow("an entry the module does not have")
            << "video" << QByteArray("no_such_entry") << NAVRO_VIDEO_MODULE_VERSION
            << "video.so is not a test module of this version";
        QTest::newRow("a table of another version")
            << "video" << QByteArray(NAVRO_VIDEO_MODULE_ENTRY) << NAVRO_VIDEO_MODULE_VERSION + 1
            << "video.so is not a test module of this version";
    }

    void moduleTablesAreCheckedBeforeUse()
    {
        QFETCH(QString, base);
        QFETCH(QByteArray, entry);
        QFETCH(int, version);
        QFETCH(QString, error);
        QString reason;
        const void *table = VideoModule::loadTable(
            base, entry.constData(), version, QStringLiteral("test module"), {}, &reason);
        if (error.isEmpty()) {
            QVERIFY2(table, qPrintable(reason));
            QCOMPARE(*static_cast<const int *>(table), version);
        } else {
            QVERIFY(!table);
            QVERIFY2(reason.endsWith(error), qPrintable(reason));
        }
    }

    // The check in a child process: what the child reports is what failed.
    void videoEngineCheckReportsWhatFailed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        const QString shell = QStringLiteral("/bin/sh");
        QTest::newRow("works") << shell << "exit 0" << QString();
        QTest::newRow("its last line")
            << shell << "echo 'a warning' >&2; echo 'no module' >&2; exit 1"
            << "no module";
        QTest::newRow("no words") << shell << "exit 3"
                                  << "the video engine check failed (exit code 3)";
        QTest::newRow("crash") << shell << "kill -SEGV $$"
                               << "the video engine check stopped unexpectedly";
        QTest::newRow("no such program") << "/nonexistent/navro_app" << QString()
                                         << "the video engine check could not be started: ";
    }

    void videoEngineCheckReportsWhatFailed()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QString, error);
        const QStringList arguments
            = script.isEmpty() ? QStringList() : QStringList {QStringLiteral("-c"), script};
        // A program that cannot start: the system's reason follows the text.
        const QString reported = test::runTask(runVideoEngineCheck(program, arguments)).get();
        QCOMPARE(reported.left(error.size()), error);
        QCOMPARE(reported.isEmpty(), error.isEmpty());
    }

    // A check that hangs is ended at its time limit and proves nothing: no failure.
    void hungVideoEngineCheckIsEnded()
    {
        auto hung = test::runTask(runVideoEngineCheck(QStringLiteral("/bin/sh"),
            {"-c", "echo started; exec sleep 60"}, std::chrono::milliseconds(300)));
        QCOMPARE(hung.get(), QString());
    }

    void everyStreamingPropertyIsAccepted()
    {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        QVERIFY(created.player);
        QCOMPARE(PlayerEngine::instance().applyStreamingProperties(*created.player),
            int(streamingPropertyMap().size()));
        auto *mpv = qobject_cast<MpvPlayer *>(created.player);
        QVERIFY(mpv);
        for (const auto &[name, value] : streamingPropertyMap()) {
            char *read = mpv->api().getPropertyString(mpv->handle(), name.toUtf8().constData());
            QVERIFY2(read, qPrintable(name));
            mpv->api().free(read);
        }
        // The demuxer may open network protocols only, and no file extension override.
        const QString demuxer = streamingPropertyMap().at(9).second;
        QVERIFY(demuxer.contains("protocol_whitelist=[http,https,tcp,tls,crypto]"));
        QVERIFY(!demuxer.contains("file"));
        QVERIFY(!demuxer.contains("allowed_extensions"));
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
        QVERIFY(!PlayerEngine::instance().player());
    }

    // Opens, reports the duration, seeks to the resume point, shows the subtitle text of the
    // chosen track, and reports the end.
    void playsTheStandInClip()
    {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        Player *player = created.player;
        QVERIFY(player->setVideoTrack("auto"));
        QVERIFY(player->setAudioTrack("auto"));
        test::runTask(player->open(clipUrl()), std::chrono::seconds(30)).get();
        QVERIFY(player->setPlaylistModeNone());
        QVERIFY(player->setRate(1.0));
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > microseconds(11'000'000), 10000);
        QVERIFY(player->duration() < microseconds(13'000'000));

        // Two subtitle tracks, Sinhala then English.
        QTRY_COMPARE_WITH_TIMEOUT(player->subtitleTracks().size(), 2, 10000);
        QCOMPARE(player->subtitleTracks().at(0).language, QStringLiteral("sin"));
        QCOMPARE(player->subtitleTracks().at(1).language, QStringLiteral("eng"));

        QVERIFY(player->setSubtitleTrack(player->subtitleTracks().at(1).id));
        QVERIFY(player->seek(microseconds(5'000'000)));
        QVERIFY(player->play());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= microseconds(5'000'000), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            player->subtitleLines(), QStringList {"Second subtitle line"}, 10000);
        QCOMPARE(player->selectedSubtitle(), player->subtitleTracks().at(1).id);

        QVERIFY(player->setSubtitleTrack(player->subtitleTracks().at(0).id));
        QTRY_COMPARE_WITH_TIMEOUT(
            player->subtitleLines(), QStringList {QStringLiteral("දෙවන උපසිරැසි පේළිය")}, 10000);

        QSignalSpy completed(player, &Player::completedChanged);
        QVERIFY(player->seek(player->duration() - microseconds(1'000'000)));
        QTRY_VERIFY_WITH_TIMEOUT(player->isCompleted(), 15000);
        QVERIFY(!player->isPlaying());
        QVERIFY(completed.count() >= 1);

        const QStringList errors = qobject_cast<MpvPlayer *>(player)->errorLog();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
    }

    void aMissingStreamFailsTheOpening()
    {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        auto outcome = test::runTask(
            created.player->open(standIn().url("/media/video/missing.mp4").toString()),
            std::chrono::seconds(30));
        QVERIFY(outcome.error);
        try {
            outcome.get();
        } catch (const PlayerError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith("the stream could not be played"));
        }
        // An empty address never reaches the engine, nor do the engine's own inputs or a named
        // pipe, even when the player is asked directly.
        QVERIFY(test::runTask(created.player->open(QString())).error);
        const QStringList inputs {
            m_pipe, "file://" + m_pipe, "av://lavfi:movie=" + m_pipe, "edl://" + m_pipe};
        for (const QString &address : inputs) {
            auto refused = test::runTask(created.player->open(address));
            QVERIFY2(refused.error, qPrintable(address));
            QVERIFY(!pipeHasReader(m_pipe));
        }
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
    }

    // Operations are queued without waiting for the core: what can be checked at once is
    // refused at once, and a refusal the core reports later reaches the error stream and log.
    void refusedOperationsAreReported()
    {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        Player *player = created.player;
        QVERIFY(!player->setSubtitleTrack("7"));
        QVERIFY(!player->setRate(0));
        QVERIFY(!player->setVolume(-1));
        QSignalSpy errors(player, &Player::errorOccurred);
        // Nothing is open, so the core refuses the seek after it was queued.
        QVERIFY(player->seek(microseconds(5'000'000)));
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 5000);
        const QString error = errors.first().first().toString();
        QVERIFY2(error.startsWith("the player refused seek 5.000 absolute: "), qPrintable(error));
        QCOMPARE(qobject_cast<MpvPlayer *>(player)->errorLog(), QStringList {error});
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
    }

    // A closing screen's dispose never releases the player its successor created.
    void onlyTheOwnerReleasesThePlayer()
    {
        PlayerEngine &engine = PlayerEngine::instance();
        const auto first = test::runTask(engine.create()).get();
        const auto second = test::runTask(engine.create()).get();
        QVERIFY(first.token != second.token);
        test::runTask(engine.dispose(first.token)).get();
        QCOMPARE(engine.player(), second.player);
        test::runTask(engine.dispose(second.token)).get();
        QVERIFY(!engine.player());
    }

    // Only web addresses (and the player's own saved videos, by their path in the download
    // folder) reach the engine; everything else shows the error view before a player is made.
    // In the addresses: {clip} the stand-in's clip over https, {origin} the stand-in's host and
    // port, {site} its https origin, {pipe} a named pipe, {folder} the download folder, {dir} the
    // folder around it.
    void onlyWebAddressesReachTheEngine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reaches"); // a player is made and the address opened
        QTest::addColumn<bool>("plays");
        QTest::newRow("https") << "{clip}" << true << true;
        QTest::newRow("https with white space around") << "  {clip}\n" << true << true;
        QTest::newRow("scheme in capitals")
            << "HTTPS://{origin}/media/video/clip.mp4" << true << true;
        QTest::newRow("http, nothing listening") << "http://127.0.0.1:1/clip.mp4" << true << false;
        QTest::newRow("file address of a named pipe") << "file://{pipe}" << false << false;
        QTest::newRow("path of a named pipe") << "{pipe}" << false << false;
        QTest::newRow("relative path") << "pipe.mp4" << false << false;
        QTest::newRow("filter reading a file") << "av://lavfi:movie={pipe}" << false << false;
        QTest::newRow("filter source") << "av://lavfi:testsrc=duration=2" << false << false;
        QTest::newRow("lavf input") << "lavf://{pipe}" << false << false;
        QTest::newRow("edit list") << "edl://{pipe}" << false << false;
        QTest::newRow("memory") << "memory://not a video" << false << false;
        QTest::newRow("file descriptor") << "fd://0" << false << false;
        QTest::newRow("data") << "data:video/mp4;base64,AAAAIGZ0eXA=" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("https without a host") << "https:///{pipe}" << false << false;
        QTest::newRow("https then a path") << "https:{pipe}" << false << false;
        QTest::newRow("https with a space inside") << "https://{origin}/a b.mp4" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("saved video") << "{folder}/Saved_E1.mp4" << true << true;
        QTest::newRow("saved video as a file address")
            << "file://{folder}/Saved_E1.mp4" << false << false;
        QTest::newRow("partial file") << "{folder}/Saved_E2.mp4.part" << false << false;
        QTest::newRow("named pipe in the folder") << "{folder}/Pipe.mp4" << false << false;
        QTest::newRow("link to a named pipe") << "{folder}/Link.mp4" << false << false;
        QTest::newRow("link out of the folder") << "{folder}/Elsewhere.mp4" << false << false;
        QTest::newRow("video outside the folder") << "{dir}/Outside.mp4" << false << false;
        QTest::newRow("climbing out of the folder") << "{folder}/../Outside.mp4" << false << false;
        // A web playlist reaches the engine, whose demuxer allow-list keeps its entries to the
        // network: the local file it lists is never opened.
        QTest::newRow("stream playlist listing a local file")
            << "{site}/media/video/local.m3u8" << true << false;
        QTest::newRow("playlist listing a local path")
            << "{site}/media/video/local.m3u" << true << false;
    }

    void onlyWebAddressesReachTheEngine()
    {
        QFETCH(QString, address);
        QFETCH(bool, reaches);
        QFETCH(bool, plays);
        standIn().setRawAnswer("/media/video/local.m3u8", 200,
            "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\nfile://" + m_pipe
                + "\n#EXT-X-ENDLIST\n",
            "application/vnd.apple.mpegurl");
        standIn().setRawAnswer(
            "/media/video/local.m3u", 200, "#EXTM3U\n" + m_pipe + "\n", "audio/x-mpegurl");
        address.replace("{clip}", clipUrl())
            .replace("{site}", standIn().origin().toString())
            .replace("{origin}", standIn().origin().authority())
            .replace("{pipe}", m_pipe)
            .replace("{folder}", m_folder)
            .replace("{dir}", m_dir.path());

        PlayerLaunchRequest request;
        request.item.id = 9;
        request.item.title = "Addresses";
        request.url = address;
        request.streamType = StreamType::mp4;
        request.speed = 1.0;
        int created = 0;
        PlayerEnvironment env;
        env.createPlayer = [&created] {
            ++created;
            return PlayerEngine::instance().create();
        };
        env.disposePlayer
            = [](quint64 token) { test::runTask(PlayerEngine::instance().dispose(token)).get(); };
        env.savedVideoPath = [](const QString &path) {
            return StreamDownloadService::instance().savedVideoPath(path);
        };
        ManualPlayerScheduler clock;
        PlayerController controller(request, env, &clock);
        // The pipes are watched while the opening runs, and once more after it.
        bool pipeOpened = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (const QString &pipe : pipes())
                pipeOpened = pipeHasReader(pipe) || pipeOpened;
        });
        watch.start(10);
        test::runTask(controller.initializePlayer(), std::chrono::seconds(60)).get();
        QTest::qWait(300);
        watch.stop();
        for (const QString &pipe : pipes())
            pipeOpened = pipeHasReader(pipe) || pipeOpened;

        QVERIFY2(!pipeOpened, "the engine opened a local named pipe");
        QCOMPARE(created, reaches ? 1 : 0);
        QCOMPARE(!controller.hasError, plays);
        QCOMPARE(controller.initialized, plays);
        if (!reaches) {
            QCOMPARE(controller.errorMessage,
                std::optional<QString>(
                    "Failed to initialize player: the stream address is not a web address"));
        }
        if (plays) {
            QVERIFY(controller.player());
            QTRY_VERIFY_WITH_TIMEOUT(controller.player()->duration() > microseconds(0), 10000);
        }
        controller.dispose();
        QVERIFY(!PlayerEngine::instance().player());
    }

    void streamAddressesStayHttpsUnlessTheBuildDowngrades()
    {
        const QString outside = "https://cdn." + outsideVideoHosts().first() + "/v.mp4";
        QVERIFY(!streamHttpDowngradeEnabled());
        QCOMPARE(rewriteStreamUrl(outside), outside);
        QCOMPARE(rewriteStreamUrl(outside, true),
            "http://cdn." + outsideVideoHosts().first() + "/v.mp4");
        QCOMPARE(rewriteStreamUrl("https://x" + outsideVideoHosts().first() + "/v", true),
            "https://x" + outsideVideoHosts().first() + "/v");
        QCOMPARE(rewriteStreamUrl("  " + outside, true), "  " + outside);
        QCOMPARE(rewriteStreamUrl("HTTPS://" + outsideVideoHosts().first() + "/v", true),
            "HTTPS://" + outsideVideoHosts().first() + "/v");
        QCOMPARE(rewriteStreamUrl("not a url", true), "not a url");
    }
};

QTEST_MAIN(TestPlayerEngine)
#include "test_player_engine.moc"
