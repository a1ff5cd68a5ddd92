// navro_app: the host program. It opens the one window, registers the plug-ins and runs the
// application library from data/ beside the executable on its event loop.
#include "app/core/common/error_hooks.h"
#include "app/platform/app_entry_point.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/qt/qt_paths.h"
#include "host/app_library.h"
#include "host/command_line.h"
#include "host/host_application.h"
#include "host/host_process.h"
#include "host/host_window.h"
#include "host/mapped_libraries.h"
#include "host/plugin_registration.h"
#include "host/program_icon.h"
#include "host/start_warm_up.h"
#include "host/window_geometry.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

const char *const programName = "navro_app";
constexpr std::chrono::milliseconds startUpSettleTime {3000};

void failLine(const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", programName, what.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Qt ends the process when the window system cannot be reached (no display, no platform
// plug-in). That is the window not being created: one line, exit code 1, which names the first
// reason Qt gave before (say, the display that could not be reached). Every other message is left
// to the application's own handler.
QString &firstWarning()
{
    static QString message;
    return message;
}

void fatalAsWindowFailure(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        if (firstWarning().isEmpty())
            firstWarning() = message.section(QLatin1Char('\n'), 0, 0);
        return;
    }
    QString line
        = QStringLiteral("cannot create the window: ") + message.section(QLatin1Char('\n'), 0, 0);
    if (!firstWarning().isEmpty())
        line += QStringLiteral(" (") + firstWarning() + QLatin1Char(')');
    failLine(line);
    std::_Exit(1);
}

// For the start-up benchmark and the tests: one line when the first frame is on screen, with the
// window's geometry and state, then the number of libraries mapped by then, and one line for every
// later change of the window's geometry or state (none when the first frame was the settled one).
void markFrames(navro::host::HostWindow &window)
{
    const auto print = [&window](const char *what) {
        const QRect geometry = window.geometry();
        std::printf("navro_app: %s %lld %dx%d%+d%+d%s%s\n", what,
            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), geometry.width(),
            geometry.height(), geometry.x(), geometry.y(), window.isMaximized() ? " maximized" : "",
            window.isFullScreen() ? " fullscreen" : "");
        std::fflush(stdout);
    };
    QObject::connect(
        &window, &navro::host::HostWindow::firstFramePresented, &window, [&window, print] {
            print("first frame");
            std::printf("navro_app: libraries at first frame %d\n", navro::host::mappedLibraries());
            std::fflush(stdout);
            QWindow *handle = window.windowHandle();
            if (!handle)
                return;
            const auto changed = [print] { print("window changed"); };
            QObject::connect(handle, &QWindow::xChanged, &window, changed);
            QObject::connect(handle, &QWindow::yChanged, &window, changed);
            QObject::connect(handle, &QWindow::widthChanged, &window, changed);
            QObject::connect(handle, &QWindow::heightChanged, &window, changed);
            QObject::connect(handle, &QWindow::windowStateChanged, &window, changed);
        });
}

// The video engine check (platform::VideoEngineCheckEntryPoint), run by the application in a
// child process: no window and no display; the application library's check gives the exit code.
int checkVideoEngine(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    navro::host::AppLibrary library;
    if (!library.load(navro::host::AppLibrary::pathFor(QCoreApplication::applicationDirPath()))) {
        failLine(library.errorString());
        return 1;
    }
    if (!library.videoEngineCheck()) {
        failLine(QStringLiteral("the application library has no video engine check"));
        return 1;
    }
    return library.videoEngineCheck()();
}

} // namespace

int main(int argc, char **argv)
{
    if (navro::host::isVideoEngineCheck(navro::host::commandLineArguments(argc, argv)))
        return checkVideoEngine(argc, argv);
    navro::host::prepareHostProcess();
    // Before the application object: the threads run while it and the window are made.
    navro::host::StartWarmUp warmUp;
    qInstallMessageHandler(fatalAsWindowFailure);
    // No OpenGL context is made at start: the first GL surface sets up context sharing when it is
    // created (platform::ensureSharedGlContexts).
    navro::host::HostApplication application(argc, argv);
    // The warm-up's thread uses the application object: it ends before that goes.
    const auto endWarmUp = qScopeGuard([&warmUp] { warmUp.finish(); });
    application.setProperty(
        navro::platform::hostProgramProperty, QCoreApplication::applicationFilePath());
    QCoreApplication::setOrganizationName(QStringLiteral("Navro Zuzad"));
    QCoreApplication::setApplicationName(QString::fromLatin1(programName));
    QCoreApplication::setApplicationVersion(QStringLiteral(NAVRO_VERSION_TEXT));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Before the window is made, so that it is created with the icon (the sizes the bars show at
    // the screens' scale; the rest follows the first frame); the desktop entry of an installed
    // program has this name.
    QApplication::setWindowIcon(navro::host::programIcon(
        qCeil(navro::host::programIconBarSize * application.devicePixelRatio())));
    QGuiApplication::setDesktopFileName(QStringLiteral("navro-zuzad"));
    // The video engine needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string> arguments = navro::host::commandLineArguments(argc, argv);

    navro::ErrorHooks errorHooks;
    navro::ErrorHooks::setInstance(&errorHooks);

    navro::host::HostWindow window;
    if (!window.createWindow(QStringLiteral(NAVRO_PRODUCT_NAME), navro::host::windowOrigin,
            navro::host::windowSize)) {
        failLine(QStringLiteral("cannot create the window"));
        return 1;
    }
    // The window is made (which also waits for Qt's fonts): the fonts are made beside the
    // application library's loading.
    warmUp.continueWithApplicationObject();
    navro::host::completeProgramIconAfterFirstFrame(window);
    QObject::connect(
        &window, &navro::host::HostWindow::closed, &application, [] { QCoreApplication::exit(0); });
    // Start-up's own work (the first requests, the video engine check) is over a few seconds
    // after the first frame; what it freed goes back to the system then, and what the program
    // frees after that is kept for reuse.
    QObject::connect(&window, &navro::host::HostWindow::firstFramePresented, &window, [] {
        QTimer::singleShot(startUpSettleTime, QCoreApplication::instance(), [] {
            navro::host::releaseFreedMemory();
            navro::host::keepFreedBlocksForReuse();
        });
    });
    if (qEnvironmentVariableIsSet("NAVRO_FIRST_FRAME_MARKER"))
        markFrames(window);

    navro::platform::PluginRegistry registry;
    auto paths = std::make_unique<navro::platform::QtPaths>();
    const QString supportDir = paths->applicationSupportDir().value_or(QDir::homePath());
    registry.setPreferences(
        navro::platform::Preferences::open(supportDir + QStringLiteral("/preferences.json")));
    registry.setPaths(std::move(paths));
    registry.setPackageInfo(
        std::make_unique<navro::platform::PackageInfo>(QStringLiteral(NAVRO_PRODUCT_NAME),
            QStringLiteral(NAVRO_VERSION_TEXT), QString::fromLatin1(programName)));
    registry.setErrorHooks(&errorHooks);
    navro::host::registerPlugIns(registry, &window);

    navro::host::AppLibrary library;
    if (!library.load(navro::host::AppLibrary::pathFor(QCoreApplication::applicationDirPath()))) {
        failLine(library.errorString());
        return 1;
    }
    std::vector<char *> entryArguments;
    for (const std::string &argument : arguments)
        entryArguments.push_back(const_cast<char *>(argument.c_str()));
    entryArguments.push_back(nullptr);
    const int started = library.entryPoint()(
        static_cast<int>(arguments.size()), entryArguments.data(), &registry);
    if (started != 0)
        return started;

    const int exitCode = QApplication::exec();
    navro::host::finishHostProcess();
    return exitCode;
}
