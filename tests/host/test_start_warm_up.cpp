// The start-up warm-up reads the font configuration on its own thread before the application
// object exists, then builds Qt's font list beside the main thread (and, on Linux, connects to the
// session bus); the fonts and the bus Qt then finds are the same, and the threads always end,
// whether or not they were asked to go on and whether or not the bus can be reached.
#include "host/start_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QProcess>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif

using navro::host::StartWarmUp;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    [[maybe_unused]] const bool unreachableBus
        = argc > 1 && std::strcmp(argv[1], "--unreachable-bus") == 0;
    // Never asked to go on (the program ended before its application object): it ends.
    {
        StartWarmUp warmUp;
        // Asking without an application object does nothing.
        warmUp.continueWithApplicationObject();
    }
    {
        StartWarmUp warmUp;
#ifdef Q_OS_LINUX
        if (!warmUp.readsFontConfiguration())
            return fail("the font configuration was not read ahead");
#endif
        QApplication application(argc, argv);
        warmUp.continueWithApplicationObject();
        // While the thread may still be building them, the main thread asks for the same fonts.
        if (QFontDatabase::families().isEmpty())
            return fail("no font families");
        if (QFontMetrics(QApplication::font()).height() <= 0)
            return fail("the application font has no height");
        warmUp.finish();
        // Finishing twice (main's own end, then the destructor) is fine.
        warmUp.finish();
        if (QFontDatabase::families().isEmpty())
            return fail("no font families after the warm-up");
#ifdef Q_OS_LINUX
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (unreachableBus) {
            if (bus.isConnected())
                return fail("connected to a bus that cannot be reached");
        } else if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
            && (!bus.isConnected() || bus.baseService().isEmpty())) {
            return fail("the session bus the warm-up connected is not usable");
        }
#endif
    }
#ifdef Q_OS_LINUX
    // The same with a session bus that cannot be reached: the warm-up still ends.
    if (!unreachableBus) {
        QProcess again;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=/nonexistent/navro-test-bus"));
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        again.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--unreachable-bus")});
        if (!again.waitForFinished(60000) || again.exitStatus() != QProcess::NormalExit
            || again.exitCode() != 0)
            return fail("the warm-up with an unreachable session bus did not end well");
    }
#endif
    std::printf("PASS\n");
    return 0;
}
