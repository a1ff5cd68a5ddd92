// The player screen under a real display (Xvfb): real libmpv drawing the stand-in's clip through
// the render API into the video widget (checked by its pixels), the application's own subtitles
// and the controls; then, over a player double, buffering, the error view and the three dialogs.
// Screenshots go to $NAVRO_TEST_OUTPUT/playback.
#include "app/playback/embed_player_screen.h"
#include "app/playback/modal_panel.h"
#include "app/playback/mpv_player.h"
#include "app/playback/opengl_on_cpu.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_controls_overlay.h"
#include "app/playback/player_dialogs.h"
#include "app/playback/player_engine.h"
#include "app/playback/player_icon_button.h"
#include "app/playback/player_screen.h"
#include "app/playback/player_video_layers.h"
#include "app/playback/stream_source_picker.h"
#include "app/playback/stream_source_tile.h"
#include "app/playback/view/video_view_module_api.h"
#include "app/ui/animation_driver.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/toast_service.h"
#include "app/ui/window_buttons_overlap.h"
#include "tests/playback/fake_player.h"
#include "tests/support/keep_libraries_loaded.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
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

// What a video view shows, whichever kind the video view module made.
QImage videoFrame(QWidget *view)
{
    if (auto *gl = qobject_cast<QOpenGLWidget *>(view))
        return gl->grabFramebuffer();
    return view->grab().toImage();
}

// The video view kinds the module can be told to make; "" is its own choice for this machine.
void addVideoViewRows()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("software") << QByteArray("software");
    QTest::newRow("opengl") << QByteArray("opengl");
}

// Makes the video view module take `kind` until the scope ends.
class VideoViewKind
{
public:
    explicit VideoViewKind(const QByteArray &kind)
    {
        if (kind.isEmpty())
            qunsetenv(NAVRO_VIDEO_VIEW_ENVIRONMENT);
        else
            qputenv(NAVRO_VIDEO_VIEW_ENVIRONMENT, kind);
    }
    ~VideoViewKind() { qunsetenv(NAVRO_VIDEO_VIEW_ENVIRONMENT); }
    VideoViewKind(const VideoViewKind &) = delete;
    VideoViewKind &operator=(const VideoViewKind &) = delete;
};

// The test picture, drawn: many distinct colours, every one opaque.
void verifyDrawsThePicture(const QImage &frame)
{
    QVERIFY(!frame.isNull());
    QSet<QRgb> colours;
    int translucent = 0;
    for (int y = 0; y < frame.height(); y += 16) {
        for (int x = 0; x < frame.width(); x += 16) {
            const QRgb pixel = frame.pixel(x, y);
            colours.insert(pixel & 0xF0F0F0);
            translucent += qAlpha(pixel) != 255;
        }
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    QCOMPARE(translucent, 0);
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

// A mouse event sent as the window system sends it (through the application's filters).
void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The lowest row of `image` holding a subtitle pixel (yellow, the colour at start); -1 for none.
int lowestSubtitleRow(const QImage &image)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() < 60)
                return y;
        }
    }
    return -1;
}

// The player double that the next player screen gets.
QList<test::FakePlayer *> *useFakePlayers()
{
    static QList<test::FakePlayer *> players;
    players.clear();
    PlayerEngine::instance().setFactory([](const PlayerConfiguration &) {
        auto p = std::make_unique<test::FakePlayer>();
        players << p.get();
        return p;
    });
    return &players;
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

// A player screen for the test film filling `window` (shown at `size`); the test waits for its
// video body.
PlayerScreen *showFilmPlayer(QWidget &window, QSize size, QStringList *events)
{
    window.resize(size);
    events->clear();
    auto *screen = new PlayerScreen(
        request("https://stream.navro.test/a.mp4"), testEnvironment(events), &window);
    screen->setGeometry(window.rect());
    window.show();
    return screen;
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

    void realVideoIsDrawnWithTheAppsSubtitles_data() { addVideoViewRows(); }
    void realVideoIsDrawnWithTheAppsSubtitles()
    {
        QFETCH(QByteArray, kind);
        const VideoViewKind viewKind(kind);
        const QString shotSuffix = kind == "opengl" ? QStringLiteral("-opengl") : QString();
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
        // The video view comes from the video view module, of the kind asked for.
        QWidget *video = screen->videoView();
        QVERIFY(video);
        QCOMPARE(qobject_cast<QOpenGLWidget *>(video) != nullptr, kind == "opengl");
        auto *player = qobject_cast<MpvPlayer *>(screen->controller()->player());
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->videoFramesRendered() >= 10, 20000);

        // The drawn frame is the test picture, not black, and it fills the view: the window's
        // own picture shows it too, under the layers.
        verifyDrawsThePicture(videoFrame(video));
        verifyDrawsThePicture(window.grab().toImage().copy(0, 100, 1280, 400));

        PlayerController *c = screen->controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->subtitlesReady, 10000);
        c->seekTo(microseconds(4'600'000));
        c->selectSubtitle(1);
        QTRY_VERIFY_WITH_TIMEOUT(c->subtitleText.startsWith(QStringLiteral("දෙවන")), 10000);
        showControlsFully(screen);
        saveShot(&window, "player-playing-sinhala-subtitles" + shotSuffix);
        c->selectSubtitle(2);
        QTRY_COMPARE_WITH_TIMEOUT(c->subtitleText, QString("Second subtitle line"), 10000);
        showControlsFully(screen);
        saveShot(&window, "player-playing-english-subtitles" + shotSuffix);
        // A smaller window: the picture is drawn again at the view's new size.
        window.resize(960, 540);
        screen->setGeometry(window.rect());
        QTRY_COMPARE_WITH_TIMEOUT(videoFrame(video).size(), QSize(960, 540), 10000);
        const QImage smaller = videoFrame(video);
        verifyDrawsThePicture(smaller);
        // The whole picture, scaled: the test picture's last (cyan) bar reaches the right edge.
        int rows = 0;
        int cyan = 0;
        for (int y = 0; y < smaller.height(); y += 8, ++rows) {
            const QColor c = smaller.pixelColor(smaller.width() - 10, y);
            cyan += c.red() < 100 && c.green() > 150 && c.blue() > 150;
        }
        QVERIFY2(cyan > rows / 3, qPrintable(QStringLiteral("%1 of %2").arg(cyan).arg(rows)));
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
        QVERIFY(screen->videoView());
        verifyDrawsThePicture(videoFrame(screen->videoView()));
        saveShot(&window, "player-playing-after-retry");
        delete screen;
        QVERIFY(!PlayerEngine::instance().player());
    }

    // The player goes before its view (as the player screen closes): the view frees its render
    // context on the way, then draws black and never calls the player again.
    void viewOutlivesItsPlayer_data() { addVideoViewRows(); }
    void viewOutlivesItsPlayer()
    {
        QFETCH(QByteArray, kind);
        const VideoViewKind viewKind(kind);
        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        QWidget window;
        window.resize(640, 360);
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        auto *player = qobject_cast<MpvPlayer *>(created.player);
        QVERIFY(player);
        QWidget *view = player->createVideoView(&window);
        QVERIFY(view);
        QCOMPARE(qobject_cast<QOpenGLWidget *>(view) != nullptr, kind == "opengl");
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
        const QImage frame = videoFrame(view);
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::black));
        delete view;
    }

    // Left to itself the video view module draws through libmpv's software renderer where
    // OpenGL draws on the CPU, and through OpenGL otherwise; in a window that composes with
    // OpenGL already (it held an OpenGL widget) it takes OpenGL whatever the driver.
    void viewSuitsTheDriverAndTheWindow_data()
    {
        QTest::addColumn<bool>("windowHeldOpenGl");
        QTest::newRow("plain window") << false;
        QTest::newRow("window that held an OpenGL widget") << true;
    }
    void viewSuitsTheDriverAndTheWindow()
    {
        QFETCH(bool, windowHeldOpenGl);
        const VideoViewKind viewKind(QByteArray {});
        const bool openGlOnCpu = playback::openGlDrawsOnCpu();
        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        QWidget window;
        window.resize(640, 360);
        if (windowHeldOpenGl) {
            auto *gl = new QOpenGLWidget(&window);
            gl->resize(32, 32);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(gl->isValid());
            delete gl;
        }
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        QVERIFY(created.player);
        QWidget *view = created.player->createVideoView(&window);
        QVERIFY(view);
        QCOMPARE(qobject_cast<QOpenGLWidget *>(view) != nullptr, windowHeldOpenGl || !openGlOnCpu);
        delete view;
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
        QVERIFY(!PlayerEngine::instance().player());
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
        ui::AnimationDriver::instance().advance(playback::style::dialogAppearMs);
        runPendingEvents();
        saveShot(&window, "dialog-playback-speed");
        speed->close();
        auto *subs = playback::openSubtitlesDialog(screen, screen->controller());
        ui::AnimationDriver::instance().advance(playback::style::dialogAppearMs);
        runPendingEvents();
        saveShot(&window, "dialog-subtitles");
        subs->close();
        auto *advanced = playback::openAdvancedOptionsDialog(screen, screen->controller());
        ui::AnimationDriver::instance().advance(playback::style::dialogAppearMs);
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
        // "Go Back" with a back arrow, "Retry" with a refresh glyph; Enter presses the focused one.
        auto *goBack = failing->findChild<QPushButton *>("playerGoBack");
        auto *retry = failing->findChild<QPushButton *>("playerRetry");
        QVERIFY(goBack && retry && !goBack->icon().isNull() && !retry->icon().isNull());
        m_events.clear();
        // In full screen too, "Go Back" closes the player (Escape would only leave full screen).
        failing->controller()->toggleFullscreen();
        QVERIFY(failing->controller()->fullscreen);
        goBack->setFocus();
        QTest::keyClick(goBack, Qt::Key_Return);
        QCOMPARE(m_events, QStringList {"close"});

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

    // A click on the seek bar seeks to the clicked point and a drag goes where the pointer is;
    // the bar counts milliseconds, and the engine's position reports leave a held thumb alone.
    void seekBarClickAndDrag_data()
    {
        QTest::addColumn<QList<double>>("path"); // press, moves, release (fractions of the bar)
        QTest::newRow("click at a quarter") << QList<double> {0.25};
        QTest::newRow("click near the end") << QList<double> {0.9};
        QTest::newRow("drag forward") << QList<double> {0.1, 0.35, 0.6};
        QTest::newRow("drag back") << QList<double> {0.8, 0.5, 0.2};
    }
    void seekBarClickAndDrag()
    {
        QFETCH(QList<double>, path);
        QList<test::FakePlayer *> *players = useFakePlayers();
        QWidget window;
        window.resize(960, 540);
        auto *screen = new PlayerScreen(
            request("https://stream.navro.test/a.mp4"), testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        test::FakePlayer *p = players->last();
        const qint64 duration = 7200'000'000LL; // a two-hour film
        p->reportDuration(microseconds(duration));
        p->reportPosition(microseconds(754'000'000LL));
        showControlsFully(screen);
        auto *bar = screen->findChild<QSlider *>("playerSeekBar");
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), 7'200'000); // milliseconds
        QCOMPARE(bar->value(), 754'000);
        const auto at
            = [bar](double f) { return QPoint(qRound(f * bar->width()), bar->height() / 2); };
        p->calls.clear();
        sendMouse(bar, QEvent::MouseButtonPress, at(path.first()));
        for (qsizetype i = 1; i < path.size(); ++i) {
            // A position report while the thumb is held does not move it.
            p->reportPosition(microseconds(754'000'000LL));
            QVERIFY(qAbs(bar->value() - path.at(i - 1) * 7'200'000) < 7'200'000 * 0.03);
            sendMouse(bar, QEvent::MouseMove, at(path.at(i)));
        }
        sendMouse(bar, QEvent::MouseButtonRelease, at(path.last()));
        const QStringList seeks = p->calls.filter("seek ");
        QVERIFY(!seeks.isEmpty());
        const qint64 target = seeks.last().mid(5).toLongLong();
        // Where the pointer is, within the thumb's own width.
        QVERIFY2(qAbs(target - path.last() * duration) < duration * 0.03, qPrintable(seeks.last()));
        QCOMPARE(target % 1000, 0); // whole milliseconds
        QCOMPARE(screen->controller()->position, microseconds(target));
        // The engine then reports the new position: the thumb stays there.
        p->reportPosition(microseconds(target));
        QCOMPARE(bar->value(), int(target / 1000));
        if (path.size() == 1)
            saveShot(&window, "player-seek-click-960x540");
        delete screen;
    }

    // The keyboard reaches the controls: Tab goes from the screen to the buttons in the order they
    // show and brings the controls up, Space presses the focused one ("Playback Speed" opens its
    // dialog), the arrows still seek and Escape still closes the player.
    void tabReachesTheControls()
    {
        QList<test::FakePlayer *> *players = useFakePlayers();
        QWidget window;
        auto *screen = showFilmPlayer(window, QSize(960, 540), &m_events);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        test::FakePlayer *p = players->last();
        p->reportDuration(microseconds(2400'000'000LL));
        p->reportPosition(microseconds(754'000'000LL));
        screen->controller()->toggleControls(); // hidden
        QVERIFY(!screen->controller()->controlsVisible);
        QTRY_VERIFY(screen->hasFocus());
        QTest::keyClick(screen, Qt::Key_Tab);
        auto *first = qobject_cast<playback::PlayerIconButton *>(QApplication::focusWidget());
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("playerBackButton"));
        QVERIFY(screen->controller()->controlsVisible);
        QStringList order;
        for (int i = 0; i < 12 && QApplication::focusWidget()->toolTip() != "Playback Speed"; ++i) {
            order << QApplication::focusWidget()->toolTip();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget()->toolTip(), QStringLiteral("Playback Speed"));
        QVERIFY2(order.size() >= 4, qPrintable(order.join(", ")));
        // An arrow on a focused button still seeks.
        p->calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(!p->calls.filter("seek ").isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QPointer<playback::ModalPanel> dialog;
        QTRY_VERIFY((dialog = window.findChild<playback::ModalPanel *>()) && dialog->isVisible());
        // Escape closes the dialog; a second one (focus on the controls again) closes the player.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(!m_events.contains("close"));
        QTest::keyClick(screen, Qt::Key_Tab);
        QVERIFY(qobject_cast<playback::PlayerIconButton *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(m_events.contains("close"));
        delete screen;
    }

    // In full screen the back button fades out over 300 ms, lets clicks through, and the gap
    // after it goes; out of full screen it comes back.
    void fullscreenFadesTheBackButton()
    {
        useFakePlayers();
        QWidget window;
        auto *screen = showFilmPlayer(window, QSize(1280, 720), &m_events);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        showControlsFully(screen);
        auto *controls = screen->findChild<playback::PlayerControlsOverlay *>();
        auto *back = screen->findChild<playback::PlayerIconButton *>("playerBackButton");
        auto *title = screen->findChild<QLabel *>("playerTitle");
        QVERIFY(back && title);
        const int titleLeft = title->x();
        QCOMPARE(titleLeft - back->geometry().right() - 1, 20);
        // Outside full screen the top-right buttons start below the window's own buttons.
        const auto cornerTop = [screen] {
            int top = screen->height();
            for (const char *tip : {"Subtitle Settings", "Fullscreen", "Exit Fullscreen"}) {
                for (auto *b : screen->findChildren<playback::PlayerIconButton *>()) {
                    if (b->toolTip() == QLatin1String(tip)
                        || b->accessibleName() == QLatin1String(tip))
                        top = std::min(top, b->mapTo(screen, QPoint(0, 0)).y());
                }
            }
            return top;
        };
        QVERIFY(cornerTop() >= ui::style::titleBarHeight);

        screen->controller()->toggleFullscreen();
        QVERIFY(screen->controller()->fullscreen);
        ui::AnimationDriver::instance().advance(150);
        QVERIFY(back->isVisible());
        QVERIFY(back->contentOpacity() > 0.2 && back->contentOpacity() < 0.8);
        ui::AnimationDriver::instance().advance(150);
        QCOMPARE(back->contentOpacity(), 0.0);
        controls->layout()->activate();
        QCOMPARE(title->x(), titleLeft - 20);
        // In full screen the window buttons hide and the corner buttons line up with the title.
        QVERIFY(cornerTop() < ui::style::titleBarHeight);
        // A click where the button was reaches the controls (it hides them), not the button.
        QTest::mouseClick(
            window.windowHandle(), Qt::LeftButton, {}, back->mapTo(&window, back->rect().center()));
        QVERIFY(!m_events.contains("close"));
        QVERIFY(!screen->controller()->controlsVisible);
        screen->controller()->showControls();
        ui::AnimationDriver::instance().advance(playback::style::controlsFadeMs);
        saveShot(&window, "player-fullscreen-controls");

        screen->controller()->toggleFullscreen();
        ui::AnimationDriver::instance().advance(300);
        QCOMPARE(back->contentOpacity(), 1.0);
        controls->layout()->activate();
        QCOMPARE(title->x(), titleLeft);
        delete screen;
    }

    // The title takes at most two lines and ends in "…" when it needs more.
    void titleEndsInAnEllipsisAfterTwoLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "The Midnight Frontier" << false;
        QTest::newRow("long") << QString(
            "The Extraordinarily Long and Winding Chronicle of the Midnight Frontier "
            "and Every Traveller Who Ever Crossed It, Told Again From the Beginning")
                                     .repeated(2)
                              << true;
    }
    void titleEndsInAnEllipsisAfterTwoLines()
    {
        QFETCH(QString, title);
        QFETCH(bool, cut);
        useFakePlayers();
        QWidget window;
        window.resize(960, 540);
        PlayerLaunchRequest r = request("https://stream.navro.test/a.mp4");
        r.item.title = title;
        r.isEpisode = false;
        auto *screen = new PlayerScreen(r, testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        showControlsFully(screen);
        auto *label = screen->findChild<QLabel *>("playerTitle");
        QVERIFY(label);
        screen->findChild<playback::PlayerControlsOverlay *>()->layout()->activate();
        const QStringList lines = label->text().split('\n');
        QVERIFY(lines.size() <= 2);
        const QFontMetrics metrics(label->font());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
        QCOMPARE(label->text().endsWith(QChar(0x2026)), cut);
        if (!cut)
            QCOMPARE(label->text(), title);
        QVERIFY(label->height() >= lines.size() * metrics.lineSpacing());
        // The buttons on the right stay inside the window.
        for (auto *button : screen->findChildren<playback::PlayerIconButton *>()) {
            if (button->isVisible())
                QVERIFY2(window.rect().contains(
                             QRect(button->mapTo(&window, QPoint(0, 0)), button->size())),
                    qPrintable(button->toolTip()));
        }
        if (cut)
            saveShot(&window, "player-long-title-960x540");
        delete screen;
    }

    // While the controls show, the subtitle stays above the seek bar, also on the smallest
    // window; hidden controls leave it at its own vertical position.
    void subtitleStaysClearOfTheControls_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void subtitleStaysClearOfTheControls()
    {
        QFETCH(QSize, size);
        QList<test::FakePlayer *> *players = useFakePlayers();
        QWidget window;
        auto *screen = showFilmPlayer(window, size, &m_events);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        test::FakePlayer *p = players->last();
        p->reportDuration(microseconds(2400'000'000LL));
        p->reportPosition(microseconds(754'000'000LL));
        p->reportTracks({{"2", "sub", "sin", "Sinhala", true}}, "2");
        p->reportSubtitle({"A subtitle line that is drawn by the application"});
        QVERIFY(screen->controller()->subtitlesOn);
        showControlsFully(screen);
        runPendingEvents();
        auto *layers = screen->findChild<playback::PlayerVideoLayers *>();
        auto *bar = screen->findChild<QSlider *>("playerSeekBar");
        QVERIFY(layers && bar);
        const int seekTop = bar->mapTo(layers->parentWidget(), QPoint(0, 0)).y() - layers->y();
        const int shown = lowestSubtitleRow(layers->grab().toImage());
        QVERIFY(shown > 0);
        QVERIFY2(shown < seekTop, qPrintable(QString("%1 >= %2").arg(shown).arg(seekTop)));
        saveShot(&window, "player-subtitle-over-controls-" + QString(QTest::currentDataTag()));
        // The subtitle lies over the controls' shade (it keeps its colour), and toasts keep above
        // the seek bar while the controls show.
        auto *controls = screen->findChild<playback::PlayerControlsOverlay *>();
        const QObjectList stack = layers->parentWidget()->children();
        QVERIFY(stack.indexOf(layers) > stack.indexOf(controls));
        QVERIFY(ui::ToastService::bottomClearance()
            >= window.height() - bar->mapTo(&window, QPoint(0, 0)).y());

        screen->controller()->toggleControls();
        runPendingEvents();
        QCOMPARE(ui::ToastService::bottomClearance(), 0);
        const int hidden = lowestSubtitleRow(layers->grab().toImage());
        const int ownBottom = qRound(layers->height() * (1 - 0.12));
        QVERIFY2(qAbs(hidden - ownBottom) <= 12, qPrintable(QString::number(hidden)));
        delete screen;
    }

    // The picker fades in over 100 ms and is used by the keyboard: Tab reaches the tiles, Enter
    // chooses one, Escape closes it; the empty picker shows the wifi-off state.
    void pickerAppearsAndTakesTheKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void pickerAppearsAndTakesTheKeyboard()
    {
        QFETCH(QSize, size);
        const QString tag = QTest::currentDataTag();
        QWidget window;
        window.resize(size);
        window.setAutoFillBackground(true);
        QPalette page = window.palette();
        page.setColor(QPalette::Window, QColor(0x07, 0x07, 0x0A));
        window.setPalette(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window)); // the keyboard goes to it
        QList<StreamSource> sources;
        for (const auto &[name, type] : {std::pair {"Alpha_1080p", "mp4"},
                 std::pair {"Bravo_720p", "embed"}, std::pair {"Charlie", "download"},
                 std::pair {"Delta_480p", "mp4"}, std::pair {"Echo_360p", "embed"},
                 std::pair {"Foxtrot", "mp4"}, std::pair {"Golf_1080p", "embed"}})
            sources << StreamSource::fromJson(QJsonObject {
                {"source_url", "https://x/v"}, {"source_type", type}, {"button_name", name}});
        std::optional<QString> chosen;
        auto *panel = playback::ModalPanel::open(&window,
            new playback::StreamSourcePicker(
                sources, [&](const StreamSource &s) { chosen = s.buttonName; }, {}),
            QSize(playback::style::pickerMaxWidth, playback::style::pickerMaxHeight));
        QVERIFY(panel);
        QCOMPARE(panel->appearance(), 0.0);
        ui::AnimationDriver::instance().advance(50);
        QVERIFY(panel->appearance() > 0.2 && panel->appearance() < 0.8);
        ui::AnimationDriver::instance().advance(50);
        QCOMPARE(panel->appearance(), 1.0);
        // Inside the window with its margins, at most 440 by 480.
        const QRect card(panel->content()->mapTo(&window, QPoint(0, 0)), panel->content()->size());
        QVERIFY(window.rect().adjusted(32, 32, -32, -32).contains(card));
        QVERIFY(card.width() <= 440 && card.height() <= 480);
        runPendingEvents();
        saveShot(&window, "picker-" + tag);

        const auto tiles = panel->findChildren<playback::StreamSourceTile *>();
        QCOMPARE(tiles.size(), 7);
        // Every row keeps its own height; where they do not all fit, the list scrolls and Tab
        // brings the last row into view.
        for (const auto *tile : tiles)
            QCOMPARE(tile->height(), tile->sizeHint().height());
        auto *scroll = panel->findChild<QScrollArea *>();
        QVERIFY(scroll);
        for (int i = 0; i < 12 && QApplication::focusWidget() != tiles.last(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tiles.last());
        const QRect last(
            tiles.last()->mapTo(scroll->viewport(), QPoint(0, 0)), tiles.last()->size());
        QVERIFY(scroll->viewport()->rect().contains(last));
        for (int i = 0; i < 12 && QApplication::focusWidget() != tiles.at(1); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tiles.at(1));
        runPendingEvents();
        ui::AnimationDriver::instance().advance(playback::style::tileHoverMs);
        saveShot(&window, "picker-focus-" + tag);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen, QString("Bravo_720p"));
        QSignalSpy closed(panel, &playback::ModalPanel::closed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);

        QPointer<playback::ModalPanel> empty;
        empty = playback::ModalPanel::open(&window,
            new playback::StreamSourcePicker({}, {},
                [&empty] {
                    if (empty)
                        empty->close();
                }),
            QSize(440, 480));
        ui::AnimationDriver::instance().advance(playback::style::dialogAppearMs);
        auto *state = empty->findChild<ui::StatusMessagePanel *>();
        QVERIFY(state);
        QCOMPARE(state->icon(), QStringLiteral("wifi_off"));
        QCOMPARE(state->title(), QString("No streams for this title"));
        QVERIFY(state->actionButton() && state->actionButton()->isVisible());
        runPendingEvents();
        saveShot(&window, "picker-empty-" + tag);
        QSignalSpy emptyClosed(empty.data(), &playback::ModalPanel::closed);
        QTest::mouseClick(state->actionButton(), Qt::LeftButton);
        QCOMPARE(emptyClosed.count(), 1);
    }

    // The Advanced Options body scrolls when the window leaves it less room than it needs: every
    // control can be reached.
    void advancedOptionsScrollWhenTallerThanTheWindow()
    {
        useFakePlayers();
        QWidget window;
        window.resize(960, 380);
        auto *screen = new PlayerScreen(
            request("https://stream.navro.test/a.mp4"), testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(screen->bodyKind(), QString("video"));
        auto *dialog = playback::openAdvancedOptionsDialog(screen, screen->controller());
        ui::AnimationDriver::instance().advance(playback::style::dialogAppearMs);
        runPendingEvents();
        QVERIFY(window.rect().contains(
            QRect(dialog->content()->mapTo(&window, QPoint(0, 0)), dialog->content()->size())));
        auto *scroll = dialog->findChild<QScrollArea *>("advancedOptionsScroll");
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const auto swatches = scroll->widget()->findChildren<QAbstractButton *>();
        QCOMPARE(swatches.size(), 5);
        saveShot(&window, "dialog-advanced-options-960x380");
        scroll->ensureWidgetVisible(swatches.last());
        const QRect swatch(
            swatches.last()->mapTo(scroll->viewport(), QPoint(0, 0)), swatches.last()->size());
        QVERIFY(scroll->viewport()->rect().contains(swatch));
        QTest::mouseClick(swatches.last(), Qt::LeftButton);
        QCOMPARE(screen->controller()->subtitleColour, playback::style::subtitleCyan);
        dialog->close();
        delete screen;
    }

    // An embed source whose address is not a web page shows the error view with Try Again (which
    // tries the same again) and never loads the web view.
    void embedAddressesThatAreNotWebPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("no scheme") << "stream.navro.test/embed/1";
        QTest::newRow("ftp") << "ftp://stream.navro.test/embed/1";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("no host") << "https://";
    }
    void embedAddressesThatAreNotWebPages()
    {
        QFETCH(QString, url);
        QWidget window;
        window.resize(960, 540);
        auto *embed = new EmbedPlayerScreen(
            url, [](bool) {}, [] {}, &window);
        embed->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(embed->error(), std::optional<QString>(EmbedPlayerScreen::notOpenedMessage));
        QVERIFY(!embed->isLoading());
        QVERIFY(!embed->webView());
        auto *panel = embed->findChild<ui::StatusMessagePanel *>("embedErrorPanel");
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->title(), QString("Stream unavailable in the built-in player"));
        QVERIFY(panel->actionButton() && panel->actionButton()->isVisible());
        auto *open = embed->findChild<QPushButton *>("embedOpenInBrowser");
        QVERIFY(open && open->isVisible() && !open->icon().isNull());
        if (QTest::currentDataTag() == QString("empty"))
            saveShot(&window, "embed-bad-address-960x540");
        QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
        runPendingEvents();
        QCOMPARE(embed->error(), std::optional<QString>(EmbedPlayerScreen::notOpenedMessage));
        QVERIFY(!embed->webView());
        delete embed;
    }

    // A web player module that cannot be loaded shows its own reason, or without one the text
    // for a missing web view.
    void webModuleFailureShowsItsReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with a reason")
            << "Cannot load library embed_player.so: libQt6WebEngineCore.so.6: cannot open "
               "shared object file"
            << "Cannot load library embed_player.so: libQt6WebEngineCore.so.6: cannot open "
               "shared object file";
        QTest::newRow("without one") << ""
                                     << "WebView2 is not available on this machine.";
    }
    void webModuleFailureShowsItsReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        QWidget window;
        window.resize(960, 540);
        auto *embed = new EmbedPlayerScreen(
            standIn().url("/media/embed/1").toString(), [](bool) {}, [] {}, &window);
        int attempts = 0;
        embed->setModuleLoader([reason, &attempts](QString *error) -> const NavroEmbedApi * {
            ++attempts;
            *error = reason;
            return nullptr;
        });
        embed->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(embed->error(), std::optional<QString>(shown));
        auto *panel = embed->findChild<ui::StatusMessagePanel *>("embedErrorPanel");
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->message(), shown);
        if (reason.isEmpty())
            saveShot(&window, "embed-no-web-view-960x540");
        QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(attempts, 2); // Try Again tries again
        delete embed;
    }

    // Once the page has the focus, Escape (also after Tab), the mouse's back button and the
    // screen's own back control still leave the embed player.
    void leavingTheEmbedPlayerFromInsideThePage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Tab then Escape") << "tab escape";
        QTest::newRow("mouse back button") << "mouse back";
        QTest::newRow("back control") << "back control";
        QTest::newRow("back control by keyboard") << "back key";
    }
    void leavingTheEmbedPlayerFromInsideThePage()
    {
        QFETCH(QString, how);
        QWidget window;
        window.resize(1280, 720);
        m_events.clear();
        PlayerLaunchRequest embed = request(standIn().url("/media/embed/1").toString());
        embed.streamType = StreamType::embed;
        auto *screen = new PlayerScreen(embed, testEnvironment(&m_events), &window);
        screen->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window)); // the keyboard goes to it
        QTRY_COMPARE(screen->bodyKind(), QString("embed"));
        auto *embedScreen = screen->findChild<EmbedPlayerScreen *>();
        QVERIFY(embedScreen);
        QTRY_VERIFY_WITH_TIMEOUT(embedScreen->webView(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!embedScreen->isLoading(), 20000);
        auto *view = qobject_cast<QWebEngineView *>(embedScreen->webView());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageSays(view, "document.getElementById('player') !== null"), 10000);
        // The back control shows over the page, where a click reaches it.
        auto *back = screen->findChild<playback::PlayerIconButton *>("playerEmbedBack");
        QVERIFY(back && back->isVisible());
        const QPoint backCentre = back->mapTo(screen, back->rect().center());
        QCOMPARE(screen->childAt(backCentre), back);

        // A click inside the video gives the page the focus. (The tests share one display when
        // they run side by side: another test's window may take the activation meanwhile, and
        // then the window is activated and clicked again.)
        QWidget *page = view->focusProxy() ? view->focusProxy() : view;
        const auto pageHasFocus = [view] {
            return QApplication::focusWidget() && view->isAncestorOf(QApplication::focusWidget());
        };
        for (int attempt = 0; attempt < 3 && !pageHasFocus(); ++attempt) {
            window.activateWindow();
            (void)QTest::qWaitForWindowActive(&window);
            QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
            (void)QTest::qWaitFor(pageHasFocus, 3000);
        }
        QVERIFY(pageHasFocus());
        if (how == "escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "tab escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "mouse back") {
            QTest::mouseClick(page, Qt::BackButton, {}, page->rect().center());
        } else if (how == "back control") {
            QTest::mouseClick(back, Qt::LeftButton);
        } else {
            back->setFocus(Qt::TabFocusReason);
            QTest::keyClick(back, Qt::Key_Return);
        }
        QTRY_VERIFY(m_events.contains("close"));
        QCOMPARE(m_events.count("close"), 1);
        if (how == "escape")
            saveShot(&window, "player-embed-back-control");
        delete screen;
    }

    // The player's views at the smallest and a full-HD window: the controls, the error view, an
    // embed source without a web address and an embed page with its back control; every button
    // lies inside the window.
    void viewsAtBothWindowSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void viewsAtBothWindowSizes()
    {
        QFETCH(QSize, size);
        const QString tag = QTest::currentDataTag();
        const auto allInside = [](QWidget *window, QWidget *screen) {
            for (auto *button : screen->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(window)
                    && !window->rect().contains(
                        QRect(button->mapTo(window, QPoint(0, 0)), button->size())))
                    return false;
            }
            return true;
        };
        QList<test::FakePlayer *> *players = useFakePlayers();
        QWidget window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_events.clear();

        auto *video = new PlayerScreen(
            request("https://stream.navro.test/a.mp4"), testEnvironment(&m_events), &window);
        video->setGeometry(window.rect());
        video->show();
        QTRY_COMPARE(video->bodyKind(), QString("video"));
        players->last()->reportDuration(microseconds(2400'000'000LL));
        players->last()->reportPosition(microseconds(754'000'000LL));
        showControlsFully(video);
        runPendingEvents();
        QVERIFY(allInside(&window, video));
        saveShot(&window, "player-controls-" + tag);
        delete video;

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
        QVERIFY(allInside(&window, failing));
        saveShot(&window, "player-error-" + tag);
        delete failing;

        PlayerLaunchRequest broken = request(QString());
        broken.streamType = StreamType::embed;
        // A stand-in for the shell's window buttons, hidden for now.
        QWidget windowButtons(&window);
        windowButtons.setObjectName(ui::windowButtonsObjectName);
        windowButtons.setGeometry(window.width() - 138, 0, 138, 32);
        windowButtons.hide();
        auto *noAddress = new PlayerScreen(broken, testEnvironment(&m_events), &window);
        noAddress->setGeometry(window.rect());
        noAddress->show();
        QTRY_VERIFY(noAddress->findChild<EmbedPlayerScreen *>()
            && noAddress->findChild<EmbedPlayerScreen *>()->error());
        runPendingEvents();
        QVERIFY(allInside(&window, noAddress));
        // Where the window buttons float over the page's corner (a page covering the whole
        // window), "Open in browser" sits below them; without them, 16 px from the corner.
        auto *open = noAddress->findChild<playback::PlayerIconButton *>("playerOpenInBrowser");
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->geometry().topRight(), QPoint(noAddress->width() - 17, 16));
        windowButtons.show();
        windowButtons.raise();
        const auto inWindow
            = [&window](QWidget *w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
        QTRY_VERIFY(!inWindow(open).intersects(windowButtons.geometry()));
        QCOMPARE(open->geometry().right(), noAddress->width() - 17);
        windowButtons.hide();
        QTRY_COMPARE(open->geometry().top(), 16);
        windowButtons.show();
        QTRY_VERIFY(!inWindow(open).intersects(windowButtons.geometry()));
        saveShot(&window, "player-embed-without-address-" + tag);
        delete noAddress;
        windowButtons.hide();

        PlayerLaunchRequest page = request(standIn().url("/media/embed/1").toString());
        page.streamType = StreamType::embed;
        auto *embed = new PlayerScreen(page, testEnvironment(&m_events), &window);
        embed->setGeometry(window.rect());
        embed->show();
        auto *embedScreen = embed->findChild<EmbedPlayerScreen *>();
        QTRY_VERIFY(embedScreen && embedScreen->webView());
        QTRY_VERIFY_WITH_TIMEOUT(!embedScreen->isLoading(), 20000);
        auto *view = qobject_cast<QWebEngineView *>(embedScreen->webView());
        QTRY_VERIFY_WITH_TIMEOUT(
            pageSays(view, "document.getElementById('player') !== null"), 10000);
        QTest::qWait(300); // the page's first frame (nothing to wait on from outside)
        QVERIFY(allInside(&window, embed));
        auto *back = embed->findChild<playback::PlayerIconButton *>("playerEmbedBack");
        QVERIFY(back && back->isVisible());
        saveShot(&window, "player-embed-page-" + tag);
        delete embed;
        QVERIFY(!m_events.contains("close"));
    }

    // The stand-in's embed page in the web player module: the page loads (the stand-in's CA is
    // trusted in this build), the overlay-stripping script removes its loading layer and the
    // page's video plays. The window is left composing as it did: where OpenGL draws on the CPU
    // the page is composed in software, the window keeps its plain surface, and a video played
    // there afterwards still gets the software view (not the OpenGL widget a window composed with
    // OpenGL forces, which costs several times the CPU there).
    void embedPlayerLoadsTheStandInPage()
    {
        const VideoViewKind viewKind(QByteArray {});
        const bool openGlOnCpu = playback::openGlDrawsOnCpu();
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
        // The page's video is on the window (the test picture: many colours).
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shown = window.grab().toImage();
                QSet<QRgb> colours;
                for (int y = 0; y < shown.height(); y += 16) {
                    for (int x = 0; x < shown.width(); x += 16)
                        colours.insert(shown.pixel(x, y) & 0xF0F0F0);
                }
                return colours.size() > 20;
            }(),
            10000);
        saveShot(&window, "embed-player-stand-in-page");
        QCOMPARE(window.windowHandle()->surfaceType() == QSurface::OpenGLSurface, !openGlOnCpu);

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

        PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
            c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
        });
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        QVERIFY(created.player);
        QWidget *video = created.player->createVideoView(&window);
        QVERIFY(video);
        QCOMPARE(qobject_cast<QOpenGLWidget *>(video) != nullptr, !openGlOnCpu);
        delete video;
        test::runTask(PlayerEngine::instance().dispose(created.token)).get();
        QVERIFY(!PlayerEngine::instance().player());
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
