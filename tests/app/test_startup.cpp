#include "app/core/cache/image_memory_cache.h"
#include "app/core/config/configuration_error.h"
#include "app/core/net/network_start_hold.h"
#include "app/platform/app_entry_point.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/qt/qt_paths.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/video_engine.h"
#include "app/playback/video_module.h"
#include "app/startup.h"
#include "app/ui/overlay_dialog.h"
#include "host/host_application.h"
#include "host/host_window.h"
#include "host/host_window_manager.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <stdexcept>

using navro::StartupSteps;
using navro::host::HostWindow;

namespace {

// Window management whose initialisation finishes only when the test says so.
class HeldWindowManager : public navro::host::HostWindowManager
{
    Q_OBJECT
public:
    using HostWindowManager::HostWindowManager;
    bool released = false;

    QCoro::Task<void> ensureInitialized() override
    {
        if (!released)
            co_await qCoro(this, &HeldWindowManager::release);
    }

signals:
    void release();
};

QString hostProgram()
{
    return QStringLiteral(NAVRO_BUILD_DIR "/bin/navro_app");
}

// The real check, in a child process of the real host program (this test program is not the
// host, which the product's step starts); records "video" when it passed.
QCoro::Task<QString> checkVideoEngineAndRecord(QStringList *steps)
{
    const QStringList arguments {QString::fromLatin1(navro::platform::videoEngineCheckSwitch)};
    const QString error = co_await navro::runVideoEngineCheck(hostProgram(), arguments);
    steps->append(error.isEmpty() ? QStringLiteral("video") : QString(u"video: " + error));
    co_return error;
}

QCoro::Task<QString> failedVideoEngineCheck()
{
    co_return QStringLiteral("no video engine");
}

// Calls back when the widget it watches paints.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(std::function<void()> onPaint)
        : m_onPaint(std::move(onPaint))
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<navro::platform::PluginRegistry> m_registry;
    HeldWindowManager *m_windowManager = nullptr;
    QStringList m_steps;
    QStringList m_fatal;
    QList<bool> m_leftoverRuns; // per run: whether the root view had been drawn
    bool m_rootPainted = false;
    PaintSpy m_paintSpy {[this] { m_rootPainted = true; }};

    StartupSteps recordingSteps()
    {
        StartupSteps steps = StartupSteps::defaults();
        const auto validate = steps.validateConfiguration;
        steps.validateConfiguration = [this, validate] {
            m_steps.append("validate");
            validate();
        };
        steps.checkVideoEngine = [this] { return checkVideoEngineAndRecord(&m_steps); };
        const auto playback = steps.startPlaybackSettingsLoad;
        steps.startPlaybackSettingsLoad = [this, playback] {
            m_steps.append("playback");
            playback();
        };
        const auto root = steps.createRootView;
        steps.createRootView = [this, root] {
            m_steps.append("root");
            QWidget *view = root();
            m_rootPainted = false;
            view->installEventFilter(&m_paintSpy);
            return view;
        };
        steps.reportFatalError = [this](const QString &text) { m_fatal.append(text); };
        steps.removeLeftovers = [this] { m_leftoverRuns.append(m_rootPainted); };
        return steps;
    }

    void saveScreenshot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT") + "/shell";
        if (qEnvironmentVariableIsEmpty("NAVRO_TEST_OUTPUT") || !QDir().mkpath(dir))
            return;
        m_window->grab().save(dir + "/" + name + ".png");
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_steps.clear();
        m_fatal.clear();
        m_leftoverRuns.clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        m_window = std::make_unique<HostWindow>();
        QVERIFY(m_window->createWindow("Navro Zuzad - Free", {10, 10}, {1280, 720}));
        m_registry = std::make_unique<navro::platform::PluginRegistry>();
        auto paths = std::make_unique<navro::platform::QtPaths>();
        m_registry->setPreferences(navro::platform::Preferences::open(
            *paths->applicationSupportDir() + "/preferences.json"));
        m_registry->setPaths(std::move(paths));
        m_registry->setPackageInfo(std::make_unique<navro::platform::PackageInfo>(
            "Navro Zuzad - Free", "1.11.0+5003", "navro_app"));
        auto windowManager = std::make_unique<HeldWindowManager>(m_window.get());
        m_windowManager = windowManager.get();
        m_registry->registerPlugin(
            navro::platform::PluginKind::WindowManager, std::move(windowManager));
        navro::platform::setRegistry(m_registry.get());
    }

    void cleanup()
    {
        navro::platform::setRegistry(nullptr);
        m_registry.reset();
        m_window.reset();
    }

    // Only window management is awaited: the cache repair has already run while it is held,
    // the configuration check and everything after it wait for it.
    void stepsRunInOrderAndTheWindowShowsTheRootView()
    {
        navro::cache::ImageMemoryCache::instance().setMaximumCount(1);
        auto running = navro::startApplication(recordingSteps());
        // Start-up waits for the held window manager's signal; nothing queued can move it on.
        navro::test::runPendingEvents();
        QVERIFY(m_steps.isEmpty());
        QCOMPARE(m_registry->preferences().getBool("cache_db_v1_initial_clean"),
            std::optional<bool>(true));
        QVERIFY(!m_window->isVisible());

        m_windowManager->released = true;
        emit m_windowManager->release();
        navro::test::runTask(std::move(running)).get();
        QCOMPARE(m_steps, QStringList({"validate", "playback", "root"}));
        QVERIFY(navro::PlaybackSettingsService::instance().isLoaded());
        QVERIFY(m_fatal.isEmpty());
        QCOMPARE(navro::cache::ImageMemoryCache::instance().maximumCount(), 300);
        QCOMPARE(navro::cache::ImageMemoryCache::instance().maximumBytes(), 125829120);
        QVERIFY(m_window->content());
        // The application's requests wait for the window's first frame.
        QVERIFY(navro::net::NetworkStartHold::instance().isHeld());
        QTRY_VERIFY(m_window->isVisible());
        QTRY_VERIFY(!navro::net::NetworkStartHold::instance().isHeld());
        // The video engine is checked after the first frame, in a child process; its libraries
        // stay out of this one.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_steps, QStringList({"validate", "playback", "root", "video"}), 15000);
        QVERIFY(m_fatal.isEmpty());
        QVERIFY(!navro::VideoModule::loaded());
        // What an earlier run left behind is removed once, after the first frame.
        QCOMPARE(m_leftoverRuns, QList<bool> {true});
        saveScreenshot("startup-root-view");
    }

    // The product's step removes an earlier run's leftover, off the UI thread, and keeps what
    // the running session writes.
    void leftoversOfAnEarlierRunAreRemoved()
    {
        const StartupSteps steps = StartupSteps::defaults();
        QTemporaryDir downloads;
        QVERIFY(downloads.isValid());
        m_registry->preferences().setString("download_path", downloads.path());
        const QString earlier = downloads.filePath("Earlier.mp4.navro.part");
        const QString current = downloads.filePath("Current.mp4.navro.part");
        for (const QString &path : {earlier, current}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (path == earlier)
                QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1),
                    QFileDevice::FileModificationTime));
        }
        // Written after the session began (the file system's clock may lag the precise one).
        QFile currentFile(current);
        QVERIFY(currentFile.open(QIODevice::Append));
        QVERIFY(currentFile.setFileTime(
            QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
        currentFile.close();

        steps.removeLeftovers();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(earlier), 10000);
        QThreadPool::globalInstance()->waitForDone(10000);
        QVERIFY(QFileInfo::exists(current));
    }

    void configurationErrorEndsStartUpWithOneReport()
    {
        m_windowManager->released = true;
        StartupSteps steps = recordingSteps();
        steps.validateConfiguration = [] {
            throw navro::ConfigurationError(
                "AppEnv: missing required configuration: BASE_URL, DISCORD_CLIENT_ID\nbuild");
        };
        navro::test::runTask(navro::startApplication(steps)).get();
        QCOMPARE(m_fatal.size(), 1);
        QVERIFY(m_fatal.first().contains("BASE_URL, DISCORD_CLIENT_ID"));
        QCOMPARE(m_steps, QStringList()); // no video engine, no root view
        QVERIFY(!m_window->content());
        // The window is shown from the event loop once content is in place: none was set.
        navro::test::runPendingEvents();
        QVERIFY(!m_window->isVisible());
    }

    void videoEngineFailureEndsStartUpWithOneReport()
    {
        m_windowManager->released = true;
        StartupSteps steps = recordingSteps();
        steps.checkVideoEngine = [] { return failedVideoEngineCheck(); };
        navro::test::runTask(navro::startApplication(steps)).get();
        QVERIFY(m_fatal.isEmpty()); // the first frame comes first
        m_window->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_fatal, QStringList {"no video engine"}, 15000);
        QCOMPARE(m_steps, QStringList({"validate", "playback", "root"}));
    }

    // Whatever escapes start-up, from any step and of any kind, ends the application with one
    // report that names it; nothing is left running without a window.
    void unexpectedErrorsEndStartUpWithOneReport_data()
    {
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<bool>("standardError");
        QTest::addColumn<QStringList>("stepsRun");
        QTest::addColumn<QString>("report");
        const QString generic = navro::unexpectedStartupErrorText();
        QTest::newRow("root view, std::exception")
            << "root" << true << QStringList {"validate", "playback"} << "root failed";
        QTest::newRow("root view, not a std::exception")
            << "root" << false << QStringList {"validate", "playback"} << generic;
        QTest::newRow("configuration check, not a configuration error")
            << "validate" << true << QStringList {} << "validate failed";
        QTest::newRow("playback settings, not a std::exception")
            << "playback" << false << QStringList {"validate", "playback"} << generic;
    }

    void unexpectedErrorsEndStartUpWithOneReport()
    {
        QFETCH(QString, failingStep);
        QFETCH(bool, standardError);
        QFETCH(QStringList, stepsRun);
        QFETCH(QString, report);
        m_windowManager->released = true;
        const auto fail = [failingStep, standardError] {
            if (standardError)
                throw std::runtime_error(QString(failingStep + u" failed").toStdString());
            throw 42;
        };
        StartupSteps steps = recordingSteps();
        if (failingStep == "validate")
            steps.validateConfiguration = fail;
        else if (failingStep == "playback")
            steps.startPlaybackSettingsLoad = [this, fail] {
                m_steps.append("playback");
                fail();
            };
        else
            steps.createRootView = [fail]() -> QWidget * {
                fail();
                return nullptr;
            };
        navro::runApplicationMain(steps);
        QTRY_COMPARE(m_fatal.size(), 1);
        navro::test::runPendingEvents();
        QCOMPARE(m_fatal, QStringList {report});
        QCOMPARE(m_steps, stepsRun);
        QVERIFY(!m_window->content());
        qInstallMessageHandler(nullptr); // undo the silencing for the rest of the run
    }

    void videoEngineStartsForReal() { navro::initializeVideoEngine(); }

    // Quitting while the engine check still runs waits for it: the program's exit handlers must
    // not run beside a thread still loading the engine's libraries (that crashed the program on
    // close right after its first frame).
    void quittingWaitsForARunningEngineCheck()
    {
        std::atomic_bool started = false;
        std::atomic_bool finished = false;
        auto check = navro::runVideoEngineCheckOffThread([&] {
            started = true;
            QThread::msleep(300);
            finished = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 5000));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        QVERIFY(finished);
        QVERIFY(QTest::qWaitFor([&] { return check.isReady(); }, 5000));
    }

    // The failure dialog names what failed, as plain text, in the kit's dialog inside a window
    // titled with the application's name; its button ends the program.
    void failureDialogNamesTheFailure()
    {
        navro::showStartupFailure("AppEnv: missing required configuration: BASE_URL");
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("startupFailureWindow"))
                window = w;
        }
        QVERIFY(window);
        QPointer<QWidget> guard(window);
        const QList<navro::ui::OverlayDialog *> dialogs
            = navro::ui::OverlayDialog::openOver(window);
        QCOMPARE(dialogs.size(), 1);
        auto *text = dialogs.first()->findChild<QLabel *>(QStringLiteral("overlayQuestionText"));
        QVERIFY(text);
        QCOMPARE(window->windowTitle(), QStringLiteral("Navro Zuzad - Free"));
        QCOMPARE(text->text(), QStringLiteral("AppEnv: missing required configuration: BASE_URL"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        auto *ok = dialogs.first()->findChild<QPushButton *>(QStringLiteral("confirm"));
        QVERIFY(ok && ok->text() == QStringLiteral("OK"));
        QVERIFY(!dialogs.first()->findChild<QPushButton *>(QStringLiteral("cancel"))->isVisible());
        ok->click();
        QTRY_VERIFY(!guard);
    }
};

int main(int argc, char **argv)
{
    navro::host::HostApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
