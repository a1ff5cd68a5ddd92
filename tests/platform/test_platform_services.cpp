/*
 * Exercises the registry that hands out platform services, the parsing of package version text,
 * and the Qt-backed paths, URL launcher and screen geometry. Asynchronous launches go through
 * runTask, and get() on its result yields the value. Most slots build the objects they test, but
 * the standard-path test mode, the desktop URL handlers and the current registry belong to the
 * whole process, so a slot that changes the handlers or the registry leaves none set behind it.
 */
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/qt/qt_paths.h"
#include "app/platform/qt/qt_screen_geometry.h"
#include "app/platform/qt/qt_url_launcher.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/recording_url_launcher.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace navro::platform;
using navro::test::runTask;

// Receives the URLs the desktop would open, so the real launcher can be tested without starting
// a browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to stay a slot of this name: QDesktopServices finds it through the meta-object by the
    // string "open".
    void open(const QUrl &url) { opened.append(url); }
};

class PlatformServicesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, so the folders created by later path lookups land
    // in test locations and not among the user's real application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void registryKeepsTheFixedOrder()
    {
        PluginRegistry registry;
        // A null implementation still takes its place in the order, which the checks further down
        // rely on.
        registry.registerPlugin(PluginKind::AppLinks, nullptr);
        registry.registerPlugin(PluginKind::SecureStorage, std::make_unique<MemorySecureStorage>());
        // Going back, or registering a kind twice, is refused.
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error, registry.registerPlugin(PluginKind::FileSelector, nullptr));
        // SecureStorage is the last kind registered here, so an equal kind is refused just like an
        // earlier one: each new kind must come strictly later.
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error, registry.registerPlugin(PluginKind::SecureStorage, nullptr));
        registry.registerPlugin(PluginKind::UrlLauncher, std::make_unique<RecordingUrlLauncher>());
        // The two refused calls leave no trace: five registrations were tried, and the three
        // accepted ones are listed in order.
        QCOMPARE(registry.registrationOrder(),
            QList<PluginKind>(
                {PluginKind::AppLinks, PluginKind::SecureStorage, PluginKind::UrlLauncher}));
        // Being registered and having an implementation are separate facts: AppLinks counts as
        // registered while its plugin pointer is null.
        QVERIFY(registry.isRegistered(PluginKind::AppLinks));
        QVERIFY(!registry.plugin(PluginKind::AppLinks));
        QVERIFY(
            runTask(registry.urlLauncher().launch(QUrl(QStringLiteral("https://x.test")))).get());
        // A kind without an implementation, and services not set, are reported, not crashed on.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.windowManager());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.screenGeometry());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.preferences());
        // Asking whether a window manager exists does not throw, unlike fetching it above, so
        // callers can test first.
        QVERIFY(!registry.hasWindowManager());
    }

    void registryIsReachableProcessWide()
    {
        // Depends on no earlier slot leaving a registry set; without one, the accessor throws
        // instead of returning a reference to nothing.
        QVERIFY(!hasRegistry());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry());
        {
            PluginRegistry own;
            own.setPackageInfo(std::make_unique<PackageInfo>(
                QStringLiteral("N"), QStringLiteral("1.0.0+1"), QStringLiteral("p")));
            // Only the address is passed, so the block keeps ownership, and the registry's
            // destruction at the closing brace must clear the process-wide pointer.
            setRegistry(&own);
            QCOMPARE(registry().packageInfo().buildNumber(), QStringLiteral("1"));
        }
        // A registry that goes away is no longer handed out.
        QVERIFY(!hasRegistry());
    }

    // Qt Test feeds these rows to the slot of the same name without "_data". The text is split at
    // the plus sign: "1.11.0+5003" gives "1.11.0" and "5003", while a missing plus or nothing
    // after it gives an empty build number.
    void packageInfoSplitsTheVersionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("release") << "1.11.0+5003"
                                 << "1.11.0"
                                 << "5003";
        QTest::newRow("no build number") << "2.0.0"
                                         << "2.0.0"
                                         << "";
        QTest::newRow("empty build number") << "2.0.0+"
                                            << "2.0.0"
                                            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void packageInfoSplitsTheVersionText()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, build);
        const PackageInfo info(
            QStringLiteral("Navro Zuzad - Free"), text, QStringLiteral("navro_app"));
        QCOMPARE(info.version(), version);
        QCOMPARE(info.buildNumber(), build);
        QCOMPARE(info.appName(), QStringLiteral("Navro Zuzad - Free"));
        QCOMPARE(info.packageName(), QStringLiteral("navro_app"));
    }

    void pathsAnswerEveryLookup()
    {
        QtPaths paths;
        const QList<std::optional<QString>> all {paths.temporaryDir(),
            paths.applicationSupportDir(), paths.documentsDir(), paths.downloadsDir(),
            paths.videosDir(), paths.applicationTemporaryDir(), paths.applicationDocumentsDir()};
        // The optional is checked before it is dereferenced, since a failing QVERIFY leaves the
        // slot at once.
        for (const auto &path : all) {
            QVERIFY(path.has_value());
            QVERIFY(QDir::isAbsolutePath(*path));
        }
        // The application's own folders exist after their lookup and are not the shared ones.
        for (const auto &own : {paths.applicationSupportDir(), paths.applicationTemporaryDir(),
                 paths.applicationDocumentsDir()}) {
            QVERIFY(QDir(*own).exists());
            QVERIFY(*own != *paths.temporaryDir());
            QVERIFY(*own != *paths.documentsDir());
        }
        // The application's documents folder lies under its support folder, so whatever clears or
        // moves the support folder affects those documents too.
        QVERIFY(paths.applicationDocumentsDir()->startsWith(*paths.applicationSupportDir()));
    }

    void urlLauncherOpensOnlyAllowedSchemes_data()
    {
        QTest::addColumn<QString>("url");
        // One flag serves two checks: the launcher's return value, and whether one URL or none
        // reached the handler.
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://discord.gg/navro" << true;
        QTest::newRow("http") << "http://example.test/page" << true;
        QTest::newRow("mailto") << "mailto:help@example.test" << true;
        // QUrl lower-cases the scheme while parsing, so this row is matched as "https".
        QTest::newRow("upper-case scheme") << "HTTPS://example.test" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom") << "navro://open" << false;
        // Without a colon the text parses as a relative path with an empty scheme, which is
        // refused like an unlisted one.
        QTest::newRow("no scheme") << "example.test" << false;
        QTest::newRow("empty") << "" << false;
    }

    void urlLauncherOpensOnlyAllowedSchemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        UrlSink sink;
        // Schemes that must be refused get a handler too, so one let through by mistake is counted
        // in the sink rather than opened on the desktop.
        for (const char *scheme : {"https", "http", "mailto", "file", "navro", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
        QtUrlLauncher launcher;
        const bool result = runTask(launcher.launch(QUrl(url))).get();
        // Handlers come off before the comparisons, because a failing QCOMPARE returns immediately
        // and would skip this loop.
        for (const char *scheme : {"https", "http", "mailto", "file", "navro", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(result, opened);
        QCOMPARE(sink.opened.size(), opened ? 1 : 0);

        RecordingUrlLauncher fake;
        QCOMPARE(runTask(fake.launch(QUrl(url))).get(), opened);
        QCOMPARE(fake.launched().size(), opened ? 1 : 0);
    }

    void screenGeometryDescribesTheScreens()
    {
        QtScreenGeometry geometry;
        const QList<navro::platform::Display> displays = geometry.allDisplays();
        QCOMPARE(displays.size(), QGuiApplication::screens().size());
        QVERIFY(!displays.isEmpty());
        const navro::platform::Display primary = geometry.primaryDisplay();
        QCOMPARE(primary.bounds, QGuiApplication::primaryScreen()->geometry());
        QVERIFY(primary.bounds.isValid());
        // The visible area may equal the full bounds, as on a screen without panels, but may not
        // reach outside them.
        QVERIFY(primary.bounds.contains(primary.visibleArea));
        QVERIFY(primary.scaleFactor > 0);
        // The cursor may be on a screen other than the primary one, so the loop accepts a hit in
        // any display's bounds.
        const QPoint cursor = geometry.cursorScreenPoint();
        bool onSomeScreen = false;
        for (const navro::platform::Display &display : displays)
            onSomeScreen = onSomeScreen || display.bounds.contains(cursor);
        QVERIFY(onSomeScreen);
    }
};

// Creates the application object before the slots run; the screen queries depend on it.
QTEST_MAIN(PlatformServicesTest)
#include "test_platform_services.moc"
