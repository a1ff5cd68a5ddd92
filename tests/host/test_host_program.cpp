// Starts the real navro_app under the test's X display and watches its window from outside,
// through the X server.
#include "tests/host/x_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using navro::test::XDisplay;
using navro::test::XWindowState;

namespace {

// The window's title starts so, whether the application has set its own yet or not.
const QString title = QStringLiteral("Navro Zuzad");

QString programPath()
{
    return QStringLiteral(NAVRO_BUILD_DIR "/bin/navro_app");
}

} // namespace

class HostProgramTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QProcessEnvironment environment() const
    {
        // The program's own folders go to a private place, never the real user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
        return env;
    }

    static QStringList errorLines(QProcess &process)
    {
        return QString::fromLocal8Bit(process.readAllStandardError())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(programPath()));
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run under xvfb-run)");
    }

    // The window is shown once, with the window options already applied: its first viewable
    // geometry is the settled one, inside the screen, at any scale factor (sizes are
    // device-independent pixels: at scale 2 the 1920 x 1080 screen is 960 x 540 of them).
    void showsTheWindowAfterItsFirstFrameAndExitsZeroOnClose_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("scale 1") << QStringLiteral("1");
        QTest::newRow("scale 2") << QStringLiteral("2");
    }

    void showsTheWindowAfterItsFirstFrameAndExitsZeroOnClose()
    {
        QFETCH(QString, scale);
        XDisplay display;
        QVERIFY(display.ok());
        if (display.hasWindowManager())
            QSKIP("expects a display without a window manager");
        QProcess program;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        program.setProcessEnvironment(env);
        program.start(programPath(), {QStringLiteral("--a"), QStringLiteral("b c")});
        QVERIFY(program.waitForStarted());

        // Watch the window from its creation: it exists hidden before it is ever viewable.
        bool seenHidden = false;
        std::optional<XWindowState> window;
        const bool settled = QTest::qWaitFor(
            [&] {
                window = display.find(title, program.processId());
                if (window && !window->viewable)
                    seenHidden = true;
                return (window && window->viewable) || program.state() != QProcess::Running;
            },
            20000);
        QVERIFY2(settled && window && window->viewable, qPrintable(errorLines(program).join('\n')));
        QVERIFY(seenHidden);
        // Without a window manager nothing maximises it: it is the work area (the screen)
        // filled by the 1920 x 1080 window options, fitted to it.
        QCOMPARE(window->geometry, QRect(QPoint(0, 0), display.screenSize()));
        // The window is viewable with the program icon at the sizes the bars show (in device
        // pixels, at most 256), and carries every size of the icon set once its first frame is
        // on screen.
        const auto sortedIconSizes = [&display, &window] {
            QList<QSize> sizes = display.iconSizes(window->id);
            std::sort(
                sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
            return sizes;
        };
        const auto deviceSizes = [&scale](std::initializer_list<int> sizes) {
            QList<QSize> device;
            for (int size : sizes)
                device.append((QSize(size, size) * scale.toInt()).boundedTo(QSize(256, 256)));
            return device;
        };
        const QList<QSize> barSizes = deviceSizes({16, 24, 32, 48, 64});
        const QList<QSize> atViewable = sortedIconSizes();
        QVERIFY2(atViewable.mid(0, barSizes.size()) == barSizes,
            qPrintable(QStringLiteral("%1 sizes").arg(atViewable.size())));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += program.readAllStandardOutput()).contains("navro_app: first frame"), 10000);
        QTRY_COMPARE(sortedIconSizes(), deviceSizes({16, 24, 32, 48, 64, 128, 256}));

        display.requestClose(window->id);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void missingApplicationLibraryEndsWithOneLine()
    {
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("navro_app"));
        QVERIFY(QFile::copy(programPath(), copy));
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(copy, {});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QLatin1String("navro_app: ")));
        QVERIFY(lines.first().contains(QLatin1String("data/app.so")));
        QVERIFY(!XDisplay().find(title, pid)); // nothing was left on screen
    }

    void unloadableApplicationLibraryEndsWithOneLine()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(programPath(), folder.filePath(QStringLiteral("navro_app"))));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("data")));
        QFile junk(folder.filePath(QStringLiteral("data/app.so")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a shared library");
        junk.close();
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(folder.filePath(QStringLiteral("navro_app")), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QLatin1String("cannot load the application library")));
    }

    // The video engine check runs without a window or a display: 0 when the engine works,
    // otherwise 1 and one line naming what failed.
    void videoEngineCheckNeedsNoDisplay_data()
    {
        QTest::addColumn<bool>("withLibrary");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("engine works") << true << 0 << QString();
        QTest::newRow("no application library") << false << 1 << QStringLiteral("data/app.so");
    }

    void videoEngineCheckNeedsNoDisplay()
    {
        QFETCH(bool, withLibrary);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QString program = programPath();
        if (!withLibrary) {
            program = folder.filePath(QStringLiteral("navro_app"));
            QVERIFY(QFile::copy(programPath(), program));
        }
        QProcess check;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":8765")); // no such display
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        check.setProcessEnvironment(env);
        check.start(program, {QStringLiteral("--check-video-engine")});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        const QStringList lines = errorLines(check);
        QCOMPARE(check.exitCode(), exitCode);
        if (error.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY(lines.first().contains(error));
        }
        QCOMPARE(check.readAllStandardOutput(), QByteArray());
    }

    void windowThatCannotBeCreatedEndsWithOneLine()
    {
        QProcess program;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":8765")); // no such display
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.start(programPath(), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QLatin1String("navro_app: cannot create the window")));
        // With the reason: the display that could not be reached.
        QVERIFY2(lines.first().contains(QLatin1String(":8765")), qPrintable(lines.first()));
    }
};

QTEST_GUILESS_MAIN(HostProgramTest)
#include "test_host_program.moc"
