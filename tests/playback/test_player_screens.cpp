// The player screen under a real display (Xvfb): real libmpv drawing the stand-in's clip through
// the render API into the video widget (checked by its pixels), the application's own subtitles
// and the controls; then, over a player double, buffering, the error view and the three dialogs.
// Screenshots go to $NAVRO_TEST_OUTPUT/playback.
#include "app/playback/embed_player_screen.h"
#include "app/playback/modal_panel.h"
#include "app/playback/mpv_player.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_controls_overlay.h"
#include "app/playback/player_dialogs.h"
#include "app/playback/player_engine.h"
#include "app/playback/player_screen.h"
#include "app/ui/animation_driver.h"
#include "tests/playback/fake_player.h"
#include "tests/support/keep_libraries_loaded.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace navro;
using navro::test::runPendingEvents;
using navro::test::standIn;
using std::chrono::microseconds;

namespace {

void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT") + "/playback";
    if (qEnvironmentVariableIsEmpty("NAVRO_TEST_OUTPUT") || !QDir().mkpath(dir))
        return;
    w->grab().save(dir + "/" + name + ".png");
}

// Shows the player's controls and runs their fade to its end on the kit's (manual) clock. The
// event loop is left alone: with a video playing it is never idle.
void showControlsFully(PlayerScreen *screen)
{
    screen->controller()->showControls();
    ui::AnimationDriver::instance().advance(playback::style::controlsFadeMs);
    auto *controls = screen->findChild<playback::PlayerControlsOverlay *>();
    QVERIFY(controls);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(controls->graphicsEffect());
    QVERIFY(fade);
    QCOMPARE(fade->opacity(), 1.0);
}

// Asks the page a yes-or-no question (false when it does not answer).
bool pageSays(QWebEngineView *view, const QString &script)
{
    std::optional<bool> answer;
    view->page()->runJavaScript(script, [&answer](const QVariant &v) { answer = v.toBool(); });
    QElapsedTimer timer;
    timer.start();
    while (!answer && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer.value_or(false);
}

PlayerEnvironment testEnvironment(QStringList *events)
{
    PlayerEnvironment env;
    env.createPlayer = [] { return PlayerEngine::instance().create(); };
    env.disposePlayer = [](quint64 token) {
        QCoro::Task<void> t = PlayerEngine::instance().dispose(token);
        Q_UNUSED(t);
    };
    env.close = [events] { events->append("close"); };
    env.setFullScreen = [](bool) { return true; };
    env.setAlwaysOnTop = [](bool) { return true; };
    env.showToast = [events](ui::NotificationType, const QString &m, std::optional<QString>, int) {
        events->append(m);
    };
    env.settings = &PlaybackSettingsService::instance();
    return env;
}

PlayerLaunchRequest request(const QString &url)
{
    PlayerLaunchRequest r;
    r.item.id = 61;
    r.item.title = "The Midnight Frontier";
    r.item.type = "episode";
    r.item.releaseDate = "2011-02-04";
    r.url = url;
    r.streamType = StreamType::mp4;
    r.isEpisode = true;
    r.episodeName = "Episode 1";
    r.speed = 1.0;
    return r;
}

} // namespace

class TestPlayerScreens : public QObject
{
    Q_OBJECT

    QStringList m_events;

private slots:
    void initTestCase()
    {
        standIn();
        // The controls' fade runs on the kit's clock: the tests move it by hand.
        ui::AnimationDriver::instance().setManualClock(true);
    }
    void cleanupTestCase() { ui::AnimationDriver::instance().setManualClock(false); }
    void cleanup() { PlayerEngine::instance().setFactory({}); }

    void realVideoIsDrawnWithTheAppsSubtitles()
    {
        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        QWidget window;
        window.resize(1280, 720);
        auto *screen = new PlayerScreen(request(standIn().url("/media/video/clip.mp4").toString()),
            testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        screen->setUsername("alice");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(screen->bodyKind(), QString("video"), 30000);
        // The video view comes from the video view module: an OpenGL widget.
        auto *video = qobject_cast<QOpenGLWidget *>(screen->videoView());
        QVERIFY(video);
        auto *player = qobject_cast<MpvPlayer *>(screen->controller()->player());
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->videoFramesRendered() >= 10, 20000);

        // The drawn frame is the test picture, not black: many distinct colours.
        const QImage frame = video->grabFramebuffer();
        QSet<QRgb> colours;
        for (int y = 0; y < frame.height(); y += 16)
            for (int x = 0; x < frame.width(); x += 16)
                colours.insert(frame.pixel(x, y) & 0xF0F0F0);
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

        PlayerController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->subtitlesReady, 10000);
        c->seekTo(microseconds(4'600'000));
        c->selectSubtitle(1);
        QTRY_VERIFY_WITH_TIMEOUT(c->subtitleText.startsWith(QStringLiteral("දෙවන")), 10000);
        showControlsFully(screen);
        saveShot(&window, "player-playing-sinhala-subtitles");
        c->selectSubtitle(2);
        QTRY_COMPARE_WITH_TIMEOUT(c->subtitleText, QString("Second subtitle line"), 10000);
        showControlsFully(screen);
        saveShot(&window, "player-playing-english-subtitles");
        // Closing lets the player go at once; it finishes going (its view with it) once its engine
        // has let go of the video output, without the window waiting for that.
        QPointer<QWidget> view(video);
        QPointer<MpvPlayer> closing(player);
        delete screen;
        QVERIFY(!PlayerEngine::instance().player());
        QTRY_VERIFY_WITH_TIMEOUT(!closing && !view, 10000);
    }

    // An address that is not a web address shows the error view; no player is made.
    void aLocalAddressShowsTheErrorView()
    {
        QSignalSpy created(&PlayerEngine::instance(), &PlayerEngine::playerCreated);
        QWidget window;
        window.resize(960, 540);
        auto *screen = new PlayerScreen(
            request("file:///etc/hostname"), testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("error"));
        auto *message = screen->findChild<QLabel *>("playerErrorMessage");
        QVERIFY(message);
        QCOMPARE(message->text(),
            QString("Failed to initialize player: the stream address is not a web address"));
        runPendingEvents();
        saveShot(&window, "player-error-local-address");
        delete screen;
        QCOMPARE(created.count(), 0);
    }

    // Retry after a failed opening makes a new player, and the new player gets its own view: the
    // picture is drawn again.
    void retryAfterAFailedStreamDrawsThePicture()
    {
        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        standIn().setFault("/media/video/clip.mp4", "status=404", 0);
        QWidget window;
        window.resize(960, 540);
        auto *screen = new PlayerScreen(request(standIn().url("/media/video/clip.mp4").toString()),
            testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(screen->bodyKind(), QString("error"), 30000);
        standIn().clearFaults();
        QPushButton *retry = nullptr;
        for (auto *button : screen->findChildren<QPushButton *>()) {
            if (button->text() == "Retry" && button->isVisible())
                retry = button;
        }
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->bodyKind(), QString("video"), 30000);
        auto *player = qobject_cast<MpvPlayer *>(screen->controller()->player());
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->videoFramesRendered() >= 5, 20000);
        auto *video = qobject_cast<QOpenGLWidget *>(screen->videoView());
        QVERIFY(video);
        const QImage frame = video->grabFramebuffer();
        QSet<QRgb> colours;
        for (int y = 0; y < frame.height(); y += 16)
            for (int x = 0; x < frame.width(); x += 16)
                colours.insert(frame.pixel(x, y) & 0xF0F0F0);
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        saveShot(&window, "player-playing-after-retry");
        delete screen;
        QVERIFY(!PlayerEngine::instance().player());
    }

    // The player goes before its view (as the player screen closes): the view frees its render
    // context on the way, then draws black and never calls the player again.
    void viewOutlivesItsPlayer()
    {
        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        QWidget window;
        window.resize(640, 360);
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        auto *player = qobject_cast<MpvPlayer *>(created.player);
        QVERIFY(player);
        auto *view = qobject_cast<QOpenGLWidget *>(player->createVideoView(&window));
        QVERIFY(view);
        view->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy ready(player, &MpvPlayer::renderContextReadyChanged);
        test::runTask(player->waitForVideoOutput(std::chrono::seconds(10))).get();
        test::runTask(player->open(standIn().url("/media/video/clip.mp4").toString()),
            std::chrono::seconds(30))
            .get();
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->videoFramesRendered() > 0, 20000);

        QPointer<MpvPlayer> released(player);
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
        QVERIFY(!PlayerEngine::instance().player());
        // The player finishes going once its engine is idle, without waiting on the UI thread.
        QTRY_VERIFY_WITH_TIMEOUT(!released, 5000);
        QVERIFY(!ready.isEmpty());
        QCOMPARE(ready.last().at(0).toBool(), false);
        const QImage frame = view->grabFramebuffer();
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::black));
        delete view;
    }

    void bufferingErrorAndDialogs()
    {
        QList<test::FakePlayer *> players;
        PlayerEngine::instance().setFactory([&players](const PlayerConfiguration &) {
            auto p = std::make_unique<test::FakePlayer>();
            players << p.get();
            return p;
        });
        QWidget window;
        window.resize(1280, 720);
        window.setStyleSheet("QToolTip { }");
        auto *screen = new PlayerScreen(
            request("https://stream.navro.test/a.mp4"), testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        test::FakePlayer *p = players.last();
        p->reportDuration(microseconds(2400'000'000LL));
        p->reportPosition(microseconds(754'000'000LL));
        p->reportPlaying(false);
        p->reportBuffering(true);
        runPendingEvents();
        saveShot(&window, "player-buffering");
        p->reportBuffering(false);
        showControlsFully(screen);
        saveShot(&window, "player-controls");

        auto *speed = playback::openPlaybackSpeedDialog(screen, screen->controller());
        runPendingEvents();
        saveShot(&window, "dialog-playback-speed");
        speed->close();
        auto *subs = playback::openSubtitlesDialog(screen, screen->controller());
        runPendingEvents();
        saveShot(&window, "dialog-subtitles");
        subs->close();
        auto *advanced = playback::openAdvancedOptionsDialog(screen, screen->controller());
        runPendingEvents();
        saveShot(&window, "dialog-advanced-options");
        advanced->close();
        delete screen;

        PlayerEngine::instance().setFactory([](const PlayerConfiguration &) {
            auto p = std::make_unique<test::FakePlayer>();
            p->failOpen = true;
            return p;
        });
        auto *failing = new PlayerScreen(
            request("https://stream.navro.test/missing.mp4"), testEnvironment(&m_events), &window);
        failing->setGeometry(window.rect());
        failing->show();
        QTRY_COMPARE(failing->bodyKind(), QString("error"));
        runPendingEvents();
        saveShot(&window, "player-error");

        PlayerLaunchRequest loading = request("https://stream.navro.test/slow.mp4");
        loading.item.cover = standIn().url("/public/upload/backdrop/backdrop_61.jpg").toString();
        PlayerEngine::instance().setFactory(
            [](const PlayerConfiguration &) { return std::make_unique<test::FakePlayer>(); });
        delete failing;
        PlayerLaunchRequest embed = request("https://stream.navro.test/embed");
        embed.streamType = StreamType::embed;
        auto *embedScreen = new PlayerScreen(embed, testEnvironment(&m_events), &window);
        embedScreen->setGeometry(window.rect());
        embedScreen->show();
        QTRY_COMPARE(embedScreen->bodyKind(), QString("embed"));
        runPendingEvents();
        saveShot(&window, "player-embed");
        delete embedScreen;
    }

    // The stand-in's embed page in the web player module: the page loads (the stand-in's CA is
    // trusted in this build), the overlay-stripping script removes its loading layer and the
    // page's video plays.
    void embedPlayerLoadsTheStandInPage()
    {
        QWidget window;
        window.resize(1280, 720);
        auto *embed = new EmbedPlayerScreen(
            standIn().url("/media/embed/1").toString(), [](bool) {}, [] {}, &window);
        embed->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(embed->webView(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!embed->isLoading(), 20000);
        auto *view = qobject_cast<QWebEngineView *>(embed->webView());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(pageSays(view,
                                     "document.getElementById('loading') === null && "
                                     "document.getElementById('player') !== null"),
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageSays(view, "document.getElementById('player').currentTime > 1"), 20000);
        QVERIFY2(!embed->error(), qPrintable(embed->error().value_or(QString())));
        QCOMPARE(view->url().toString(), standIn().url("/media/embed/1").toString());
        saveShot(&window, "embed-player-stand-in-page");

        // A host that cannot be reached shows the error view.
        auto *unreachable = new EmbedPlayerScreen(
            "https://127.0.0.1:1/none", [](bool) {}, [] {}, &window);
        unreachable->setGeometry(window.rect());
        unreachable->show();
        unreachable->raise();
        QTRY_COMPARE_WITH_TIMEOUT(unreachable->error(),
            std::optional<QString>("The stream host could not be reached."), 20000);
        runPendingEvents();
        saveShot(&window, "embed-player-error");
        delete unreachable;
        delete embed;
    }
};

int main(int argc, char **argv)
{
    // As the host does: the web player needs GL contexts shared before the application exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPlayerScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_player_screens.moc"
