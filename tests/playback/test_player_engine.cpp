// The player engine on real libmpv (loaded through the video module, vo=null/ao=null) against the
// stand-in's MP4 over HTTPS: every streaming property accepted, open, duration, resume seek, the
// subtitle text of both tracks, the end of the stream, owner tokens, and no error-level log line.
#include "app/playback/mpv_player.h"
#include "app/playback/player_configuration.h"
#include "app/playback/player_engine.h"
#include "app/playback/video_engine.h"
#include "app/playback/video_module.h"
#include "app/playback/view/video_view_module_api.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QSignalSpy>
#include <QTest>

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

} // namespace

class TestPlayerEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        standIn();
        PlayerEngine::instance().setConfigurationHook(&headless);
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
        // An empty address never reaches the engine.
        QVERIFY(test::runTask(created.player->open(QString())).error);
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
