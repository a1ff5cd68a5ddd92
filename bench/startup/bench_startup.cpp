// Measures start-up: from starting navro_app to its window's first frame on screen (the line the
// host prints when NAVRO_FIRST_FRAME_MARKER is set), and to the desktop shell's first frame for a
// user who already accepted the agreement (the line the shell prints). Prints the medians of
// several runs.
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct RunTimes
{
    double window = -1; // ms to the window's first frame, negative when none came
    double shell = -1; // ms to the shell's first frame, negative when none came
};

// The preference files the application wrote under a folder.
QStringList preferenceFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(
        folder, {QStringLiteral("preferences.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.size() % 2 ? times[times.size() / 2]
                            : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
}

// One run. The shell's frame is waited for up to shellWaitMs after the window's.
RunTimes measureOnce(
    const QString &program, const QProcessEnvironment &environment, int shellWaitMs = 3000)
{
    RunTimes times;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return times;
    QByteArray output;
    qint64 deadline = 30000;
    while (clock.elapsed() < deadline) {
        if (!process.waitForReadyRead(int(deadline - clock.elapsed())))
            break;
        output += process.readAllStandardOutput();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (times.window < 0 && output.contains("navro_app: first frame")) {
            times.window = now;
            deadline = std::min<qint64>(deadline, clock.elapsed() + shellWaitMs);
        }
        if (times.shell < 0 && output.contains("navro_app: shell first frame"))
            times.shell = now;
        if (times.window >= 0 && times.shell >= 0)
            break;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString program = QStringLiteral(NAVRO_BIN_DIR "/navro_app");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display; run it under xvfb-run -a\n");
        return 2;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    // One untimed run warms the file cache and the first-start work (cache clean); it also
    // creates the preference store, in which the agreement is then marked as accepted so the
    // timed runs go straight to the shell.
    measureOnce(program, environment);
    for (const QString &file : preferenceFiles(home.path()))
        navro::platform::Preferences::open(file)->setBool(
            QStringLiteral("agreement_accepted"), true);

    std::vector<double> windowTimes;
    std::vector<double> shellTimes;
    for (int i = 0; i < runs; ++i) {
        const RunTimes t = measureOnce(program, environment);
        if (t.window < 0) {
            std::fprintf(stderr, "bench_startup: run %d showed no first frame\n", i + 1);
            return 1;
        }
        windowTimes.push_back(t.window);
        // The shell reaches the screen with the window's first frame at the earliest.
        if (t.shell >= 0)
            shellTimes.push_back(std::max(t.shell, t.window));
    }
    std::sort(windowTimes.begin(), windowTimes.end());
    std::printf("startup (process start to first frame): median %.1f ms over %d runs "
                "(min %.1f, max %.1f)\n",
        median(windowTimes), runs, windowTimes.front(), windowTimes.back());
    if (shellTimes.size() == windowTimes.size()) {
        std::sort(shellTimes.begin(), shellTimes.end());
        std::printf("startup (process start to the shell's first frame, agreement accepted): "
                    "median %.1f ms over %d runs (min %.1f, max %.1f; target < 300 ms)\n",
            median(shellTimes), runs, shellTimes.front(), shellTimes.back());
    } else {
        std::printf("startup (process start to the shell's first frame): the shell showed in "
                    "%zu of %d runs\n",
            shellTimes.size(), runs);
    }
    return 0;
}
