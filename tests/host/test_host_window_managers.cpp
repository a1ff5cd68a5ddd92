// The real navro_app under real window managers (openbox, fluxbox), each on an X server of its
// own that the test starts: the window is mapped, listed by the window manager and painted on
// every start; restoring it from maximised gives back its last normal geometry, on screen.
#include "app/platform/preferences.h"
#include "tests/host/x_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using navro::test::XDisplay;
using navro::test::XWindowState;

namespace {

// The window's title starts so, whether the application has set its own yet or not.
const QString title = QStringLiteral("Navro Zuzad");
// The title bar's height (logical pixels at scale 1): a double-click in it toggles maximised.
constexpr int titleBarHeight = 32;

QString programPath()
{
    return QStringLiteral(NAVRO_BUILD_DIR "/bin/navro_app");
}

// An X server of its own with a window manager on it; both end with the object.
class Desktop
{
public:
    Desktop(const QString &windowManager, QSize screen)
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        // -displayfd: the server picks a free display and writes its number to our pipe.
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
            QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < 15000
            && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(500);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return;
        name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        m_windowManager.start(windowManager, {});
        if (!m_windowManager.waitForStarted(10000))
            return;
        XDisplay display(name);
        (void)QTest::qWaitFor([&] { return !display.ok() || display.hasWindowManager(); }, 15000);
        m_ready = display.ok() && display.hasWindowManager();
    }

    ~Desktop()
    {
        for (QProcess *process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    bool ready() const { return m_ready; }

    QString name;

private:
    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_windowManager;
    bool m_ready = false;
};

// navro_app on a display, with a profile of its own.
class Program
{
public:
    Program(const QString &display, bool agreementAccepted = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
        if (agreementAccepted) {
            // Where the program keeps its preferences under XDG_DATA_HOME.
            const QString folder = m_home.filePath(QStringLiteral("data/Navro Zuzad/navro_app"));
            QDir().mkpath(folder);
            navro::platform::Preferences::open(folder + QStringLiteral("/preferences.json"))
                ->setBool(QStringLiteral("agreement_accepted"), true);
        }
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(m_home.filePath(QStringLiteral("stderr.txt")));
        process.start(programPath(), {});
    }

    // The last lines the program wrote to its error output (to say why it ended badly).
    QString errorTail() const
    {
        QFile file(m_home.filePath(QStringLiteral("stderr.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        return lines.mid(qMax(0, lines.size() - 12)).join(QLatin1String(" | "));
    }

    ~Program()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }

    // Whether the program has printed its first-frame line.
    bool hasShownFirstFrame()
    {
        m_output += process.readAllStandardOutput();
        return m_output.contains("navro_app: first frame");
    }

    QProcess process;

private:
    QTemporaryDir m_home;
    QByteArray m_output;
};

// Waits until `ready` holds or `ms` pass, letting events run (the X server and the program
// are other processes: their state is polled).
template<typename Condition> bool waitFor(Condition ready, int ms)
{
    return QTest::qWaitFor(ready, ms);
}

bool isMaximized(XDisplay &display, xcb_window_t window)
{
    const QStringList states = display.netWmState(window);
    return states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
        && states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// A double-click in the window's title bar, through the X server's test extension.
bool doubleClickTitleBar(const QString &displayName, const QRect &window)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName);
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    const QPoint at = window.topLeft() + QPoint(60, titleBarHeight / 2);
    xdotool.start(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// Moves and resizes a window as a user would through the window manager.
bool moveAndResize(const QString &displayName, xcb_window_t window, const QRect &to)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName);
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    const QString id = QString::number(window);
    xdotool.start(QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), id, QString::number(to.width()),
            QString::number(to.height()), QStringLiteral("windowmove"), id, QString::number(to.x()),
            QString::number(to.y())});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

} // namespace

class HostWindowManagersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(programPath()));
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("needs Xvfb");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
    }

    void windowIsMappedOnEveryStart_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::newRow("openbox") << QStringLiteral("openbox");
        QTest::newRow("fluxbox") << QStringLiteral("fluxbox");
    }

    // Twenty first-run starts: each window is listed by the window manager, viewable, painted
    // (the program's first-frame line) and inside the screen; closing it ends the program with 0.
    void windowIsMappedOnEveryStart()
    {
        QFETCH(QString, windowManager);
        if (QStandardPaths::findExecutable(windowManager).isEmpty())
            QSKIP(qPrintable(windowManager + QStringLiteral(" is not installed")));
        Desktop desktop(windowManager, QSize(1920, 1080));
        QVERIFY2(desktop.ready(), "the X server or the window manager did not start");
        XDisplay display(desktop.name);
        QVERIFY(display.ok());
        const QRect screen(QPoint(0, 0), display.screenSize());

        constexpr int starts = 20;
        QStringList failures;
        // Three failed starts tell enough; the rest would only add their time-outs.
        for (int run = 1; run <= starts && failures.size() < 3; ++run) {
            Program program(desktop.name);
            QVERIFY(program.process.waitForStarted(10000));
            std::optional<XWindowState> window;
            const bool shown = waitFor(
                [&] {
                    if (program.process.state() != QProcess::Running)
                        return true;
                    window = display.find(title, program.process.processId());
                    return window && window->viewable && display.clientList().contains(window->id)
                        && program.hasShownFirstFrame();
                },
                10000);
            if (!shown || !window || !window->viewable) {
                failures << QStringLiteral("start %1: %2")
                                .arg(run)
                                .arg(!window ? QStringLiteral("no window")
                                        : !display.clientList().contains(window->id)
                                        ? QStringLiteral("not listed by the window manager")
                                        : !window->viewable ? QStringLiteral("not mapped")
                                                            : QStringLiteral("no first frame"));
                continue;
            }
            if (!screen.contains(window->geometry))
                failures << QStringLiteral("start %1: off screen at %2,%3 %4x%5")
                                .arg(run)
                                .arg(window->geometry.x())
                                .arg(window->geometry.y())
                                .arg(window->geometry.width())
                                .arg(window->geometry.height());
            display.requestClose(window->id);
            // A loaded machine can take a while to tear the process down; say which way it failed.
            if (!program.process.waitForFinished(20000))
                failures << QStringLiteral("start %1: still running 20 s after close").arg(run);
            else if (program.process.exitStatus() != QProcess::NormalExit
                || program.process.exitCode() != 0)
                failures << QStringLiteral("start %1: ended with %2 (%3) on close; it wrote: %4")
                                .arg(run)
                                .arg(program.process.exitCode())
                                .arg(program.process.exitStatus() == QProcess::CrashExit
                                        ? QStringLiteral("crashed")
                                        : QStringLiteral("exit code"))
                                .arg(program.errorTail());
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String("; "))));
    }

    void restoreGivesTheLastNormalGeometry_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::addColumn<QSize>("screen");
        // A first start shows the agreement gate; a later one opens the shell at once. Both
        // have the title bar.
        QTest::addColumn<bool>("agreementAccepted");
        for (const QString &manager : {QStringLiteral("openbox"), QStringLiteral("fluxbox")}) {
            for (const QSize screen : {QSize(2560, 1440), QSize(1920, 1080)}) {
                for (const bool accepted : {false, true}) {
                    QTest::addRow("%s %dx%d %s", qPrintable(manager), screen.width(),
                        screen.height(), accepted ? "accepted" : "first start")
                        << manager << screen << accepted;
                }
            }
        }
    }

    // It starts maximised; restoring gives the 1920 x 1080 window (fitted to the work area)
    // centred in the work area; after the user moved and resized it, maximise and restore give
    // that geometry back. Every normal geometry lies inside the work area.
    void restoreGivesTheLastNormalGeometry()
    {
        QFETCH(QString, windowManager);
        QFETCH(QSize, screen);
        QFETCH(bool, agreementAccepted);
        if (QStandardPaths::findExecutable(windowManager).isEmpty())
            QSKIP(qPrintable(windowManager + QStringLiteral(" is not installed")));
        Desktop desktop(windowManager, screen);
        QVERIFY2(desktop.ready(), "the X server or the window manager did not start");
        XDisplay display(desktop.name);
        Program program(desktop.name, agreementAccepted);
        QVERIFY(program.process.waitForStarted(10000));
        std::optional<XWindowState> window;
        const auto current = [&] {
            window = display.find(title, program.process.processId());
            return window.has_value();
        };
        QVERIFY(waitFor(
            [&] { return current() && window->viewable && program.hasShownFirstFrame(); }, 15000));
        const QRect workArea = display.workArea().value_or(QRect(QPoint(), display.screenSize()));
        QVERIFY(waitFor([&] { return current() && isMaximized(display, window->id); }, 5000));
        QCOMPARE(window->geometry, workArea);

        // Restore: the start's normal geometry.
        const QSize normalSize = QSize(1920, 1080).boundedTo(workArea.size());
        const QRect centred(workArea.left() + (workArea.width() - normalSize.width()) / 2,
            workArea.top() + (workArea.height() - normalSize.height()) / 2, normalSize.width(),
            normalSize.height());
        QVERIFY(doubleClickTitleBar(desktop.name, window->geometry));
        // Where the window fills the work area, the restored geometry is the maximised one:
        // only the state tells them apart.
        QVERIFY2(waitFor(
                     [&] {
                         return current() && window->geometry == centred
                             && !isMaximized(display, window->id);
                     },
                     5000),
            qPrintable(QStringLiteral("restored to %1,%2 %3x%4")
                           .arg(window->geometry.x())
                           .arg(window->geometry.y())
                           .arg(window->geometry.width())
                           .arg(window->geometry.height())));
        QVERIFY(!isMaximized(display, window->id));
        QVERIFY(workArea.contains(window->geometry));

        // The user's own normal geometry survives maximise and restore.
        const QRect moved(200, 150, 1200, 700);
        QVERIFY(moveAndResize(desktop.name, window->id, moved));
        QVERIFY(waitFor([&] { return current() && window->geometry == moved; }, 5000));
        QVERIFY(doubleClickTitleBar(desktop.name, window->geometry));
        QVERIFY(waitFor([&] { return current() && isMaximized(display, window->id); }, 5000));
        QVERIFY(waitFor([&] { return current() && window->geometry == workArea; }, 5000));
        QVERIFY(doubleClickTitleBar(desktop.name, window->geometry));
        QVERIFY2(waitFor([&] { return current() && window->geometry == moved; }, 5000),
            qPrintable(QStringLiteral("restored to %1,%2 %3x%4")
                           .arg(window->geometry.x())
                           .arg(window->geometry.y())
                           .arg(window->geometry.width())
                           .arg(window->geometry.height())));
        QVERIFY(workArea.contains(window->geometry));

        display.requestClose(window->id);
        QVERIFY(program.process.waitForFinished(10000));
        QCOMPARE(program.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(HostWindowManagersTest)
#include "test_host_window_managers.moc"
