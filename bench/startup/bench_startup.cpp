// Measures start-up against a bare Qt Widgets window (bare_window: 1280 x 720, painted once),
// both started the same way in the same run under the same display:
// - process start to the first frame on screen (the line each program prints), also for the bare
//   window drawing one line of text (bare_window --text: what Qt's font set-up and first glyphs
//   add, which the application's first frame cannot do without);
// - process start to the settled frame: the later of the first frame, the desktop shell's first
//   frame (the agreement is accepted, so the shell opens at once) and the last change of the
//   window's geometry or state after its first frame (navro_app prints one line per change; when
//   the first frame is the settled one there are none);
// - resident memory and threads 5 s after the first frame, and the processor time used and the
//   times its threads woke between 8 s and 10 s (idle: none). The home page has settled by then:
//   with no service to reach, its loading (skeletons shimmering while the first requests are
//   held, looked up and retried) ends within about 5 s.
// Prints the medians side by side with the ratio navro_app / bare window, beside the bare
// window's own time (which tells the machine's class: the target is set for a fast one) and the
// load average.
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct RunTimes
{
    double firstFrame = -1; // ms to the first frame, negative when none came
    double shellFrame = -1; // ms to the shell's first frame (navro_app only)
    double lastChange = -1; // ms to the last window change after the first frame
    int changes = 0; // window changes after the first frame
    int libraries = -1; // shared libraries mapped at the first frame, as the program reports
    QByteArray failure; // when no first frame came: how the process ended and its last output
};

struct IdleFigures
{
    double residentMb = -1;
    // The resident memory by kind: the heaps and stacks, mapped files (the libraries' code and
    // data, fonts), and shared memory (the window's image, shared with the display server).
    double anonymousMb = -1;
    double fileMb = -1;
    double sharedMb = -1;
    int threads = -1;
    double cpuMs = -1; // processor time between 8 s and 10 s after the first frame
    qint64 wakeUps = -1; // context switches of its threads between 8 s and 10 s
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
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times.size() % 2 ? times[times.size() / 2]
                            : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
}

// Resident memory (MB) and threads from /proc/<pid>/status.
void readStatus(qint64 pid, IdleFigures &figures)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto megabytes = [&line](int skip) {
            return line.mid(skip).trimmed().split(' ').first().toDouble() / 1024.0;
        };
        if (line.startsWith("VmRSS:"))
            figures.residentMb = megabytes(6);
        else if (line.startsWith("RssAnon:"))
            figures.anonymousMb = megabytes(8);
        else if (line.startsWith("RssFile:"))
            figures.fileMb = megabytes(8);
        else if (line.startsWith("RssShmem:"))
            figures.sharedMb = megabytes(9);
        else if (line.startsWith("Threads:"))
            figures.threads = line.mid(8).trimmed().toInt();
    }
}

// User plus system time of the process, in ms.
double cpuTimeMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble(); // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The context switches (voluntary and not) of each thread of the process, by thread id.
QHash<QString, qint64> contextSwitches(qint64 pid)
{
    QHash<QString, qint64> switches;
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        const QString task = tasks.next();
        QFile status(task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 count = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:"))
                count += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        switches.insert(QFileInfo(task).fileName(), count);
    }
    return switches;
}

// The switches between two readings, counted for the threads present in both.
qint64 switchesBetween(const QHash<QString, qint64> &before, const QHash<QString, qint64> &after)
{
    qint64 total = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()))
            total += it.value() - before.value(it.key());
    }
    return total;
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// One run of `program`. After the first frame, lines are read for `settleMs` more (window changes,
// the shell's frame); with `idle`, the process is then left alone: its memory and threads are read
// 5 s after its first frame, its processor time and wake-ups from 8 s to 10 s.
RunTimes measureOnce(const QString &program, const QProcessEnvironment &environment,
    const QByteArray &prefix, int settleMs, IdleFigures *idle = nullptr,
    const QStringList &arguments = {})
{
    RunTimes times;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return times;
    QByteArray pending;
    qint64 deadline = 30000;
    while (clock.elapsed() < deadline) {
        if (!process.waitForReadyRead(int(std::max<qint64>(1, deadline - clock.elapsed()))))
            break;
        pending += process.readAllStandardOutput();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!line.startsWith(prefix))
                continue;
            if (times.firstFrame < 0 && line.contains(": first frame")) {
                times.firstFrame = now;
            } else if (line.contains(": libraries at first frame")) {
                times.libraries = line.mid(line.lastIndexOf(' ') + 1).toInt();
                deadline = clock.elapsed() + settleMs;
            } else if (line.contains(": shell first frame")) {
                times.shellFrame = now;
            } else if (times.firstFrame >= 0 && line.contains(": window changed")) {
                times.lastChange = now;
                ++times.changes;
            }
        }
    }
    if (times.firstFrame < 0) {
        const bool running = process.state() == QProcess::Running;
        if (running)
            times.failure = "still running after " + QByteArray::number(clock.elapsed()) + " ms";
        else
            times.failure = "exited with " + QByteArray::number(process.exitCode())
                + (process.exitStatus() == QProcess::CrashExit ? " (crashed)" : "");
        stop(process);
        times.failure += "\nstdout:\n" + pending + process.readAllStandardOutput()
            + "\nstderr (end):\n" + process.readAllStandardError().right(4000);
        return times;
    }
    if (idle && times.firstFrame >= 0) {
        const auto waitUntil = [&](double ms) {
            const double left = ms - double(clock.nsecsElapsed()) / 1e6;
            if (left > 0)
                QThread::msleep(static_cast<unsigned long>(left));
        };
        waitUntil(times.firstFrame + 5000);
        readStatus(process.processId(), *idle);
        waitUntil(times.firstFrame + 8000);
        const double cpuBefore = cpuTimeMs(process.processId());
        const QHash<QString, qint64> switchesBefore = contextSwitches(process.processId());
        waitUntil(times.firstFrame + 10000);
        const double cpuAfter = cpuTimeMs(process.processId());
        idle->wakeUps = switchesBetween(switchesBefore, contextSwitches(process.processId()));
        if (cpuBefore >= 0 && cpuAfter >= 0)
            idle->cpuMs = cpuAfter - cpuBefore;
    }
    stop(process);
    return times;
}

double settled(const RunTimes &t)
{
    return std::max({t.firstFrame, t.shellFrame, t.lastChange});
}

// The machine class the start-up target is set for: the bare window's first frame within this.
constexpr double fastMachineBareMs = 40;

// The machine's load average over the last minute (-1 when unknown).
double oneMinuteLoad()
{
    double load = -1;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

void printRow(const char *what, double app, double bare, const char *target)
{
    std::printf("  %-44s navro_app %8.1f   bare window %8.1f   ratio %5.2fx%s\n", what, app, bare,
        bare > 0 ? app / bare : 0.0, target);
}

// The bare window linked against one more library each (bench/bare_window: a real DT_NEEDED
// entry, after Qt's own), in turns with the bare window itself: what mapping that library and
// what it brings in costs before a first frame. bare_window_with_nothing is the same window
// again: how far taking turns alone moves a program's median.
void measureLibraryRows(const QString &bare, const QProcessEnvironment &environment, int runs)
{
    const QString folder = QFileInfo(bare).absolutePath();
    const QStringList variants
        = QDir(folder).entryList({QStringLiteral("bare_window_with_*")}, QDir::Files);
    if (variants.isEmpty()) {
        std::printf("  (no bare_window_with_* programs beside the bare window)\n");
        return;
    }
    // The bare window first, then the variants; each turn starts at another program, so that no
    // program always follows the same one.
    QStringList programs {QFileInfo(bare).fileName()};
    programs += variants;
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<double>> libraries(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < programs.size(); ++k) {
            const qsizetype p = (k + i) % programs.size();
            const RunTimes t = measureOnce(
                folder + QLatin1Char('/') + programs.at(p), environment, "bare_window", 0);
            times[p].push_back(t.firstFrame);
            libraries[p].push_back(t.libraries);
        }
    }
    std::printf("the bare window with one more library, medians over %d turns (load %.2f):\n", runs,
        oneMinuteLoad());
    for (qsizetype p = 0; p < programs.size(); ++p) {
        std::printf("  %-34s %8.1f ms   %+6.1f ms   %3.0f libraries mapped\n",
            qPrintable(programs.at(p)), median(times[p]), median(times[p]) - median(times[0]),
            median(libraries[p]));
    }
#ifdef NAVRO_LIBRARY_LOAD_PROBE
    // The same libraries (and the application library itself, with all it brings in) loaded with
    // dlopen into a process that has Qt Widgets already, each in a fresh process: the dynamic
    // linker's own time, without the noise of a whole start.
    const QStringList loaded {QStringLiteral("libQt6Network.so.6"),
        QStringLiteral("libQt6Sql.so.6"), QStringLiteral("libQt6Svg.so.6"),
        QStringLiteral("libQCoro6Core.so.0"), QStringLiteral("libqt6keychain.so.1"),
        folder + QStringLiteral("/data/app.so")};
    std::printf("loading each into a Qt process (dlopen), medians over %d processes:\n", runs);
    for (const QString &library : loaded) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.start(QStringLiteral(NAVRO_LIBRARY_LOAD_PROBE), {library});
            if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
                continue;
            ms.push_back(probe.readAllStandardOutput().trimmed().split(' ').last().toDouble());
        }
        std::printf("  %-34s %8.2f ms\n", qPrintable(QFileInfo(library).fileName()), median(ms));
    }
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int runs = 7;
    bool libraryRows = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--libraries")
            libraryRows = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    const QString program = QStringLiteral(NAVRO_BIN_DIR "/navro_app");
    const QString bare = QStringLiteral(NAVRO_BIN_DIR "/bare_window");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display; run it under xvfb-run -a\n");
        return 2;
    }

    QTemporaryDir home;
    // A desktop session has a session bus. Without one, the bus library starts a bus of its own
    // the first time Qt's accessibility bridge connects (a fork and a wait on the UI thread that
    // no desktop user pays), which would be timed as the application's.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        std::fprintf(stderr,
            "bench_startup: no session bus; run it under dbus-run-session as a desktop has one\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    // One untimed run of each warms the file cache and the first-start work (cache clean); it
    // also creates the preference store, in which the agreement is then marked as accepted so the
    // timed runs go straight to the shell.
    measureOnce(program, environment, "navro_app", 3000);
    measureOnce(bare, environment, "bare_window", 0);
    for (const QString &file : preferenceFiles(home.path()))
        navro::platform::Preferences::open(file)->setBool(
            QStringLiteral("agreement_accepted"), true);

    const double loadAtStart = oneMinuteLoad();
    // The programs take turns, so that a change of the machine's load hits all alike. The bare
    // window with one line of text shows what Qt's font set-up and first glyphs cost any window
    // that shows text (the bare window draws none; the application cannot draw its first frame
    // without them).
    std::vector<double> appFirst, appSettled, bareFirst, textFirst, appLibraries, bareLibraries;
    int unsettledRuns = 0;
    int shellMissing = 0;
    for (int i = 0; i < runs; ++i) {
        const RunTimes b = measureOnce(bare, environment, "bare_window", 0);
        const RunTimes a = measureOnce(program, environment, "navro_app", 1500);
        const RunTimes t
            = measureOnce(bare, environment, "bare_window", 0, nullptr, {QStringLiteral("--text")});
        if (t.firstFrame >= 0)
            textFirst.push_back(t.firstFrame);
        if (a.firstFrame < 0 || b.firstFrame < 0) {
            std::fprintf(stderr, "bench_startup: run %d showed no first frame (%s)\n", i + 1,
                a.firstFrame < 0 ? "navro_app" : "bare window");
            std::fprintf(stderr, "%s\n", (a.firstFrame < 0 ? a.failure : b.failure).constData());
            return 1;
        }
        bareFirst.push_back(b.firstFrame);
        appFirst.push_back(a.firstFrame);
        bareLibraries.push_back(b.libraries);
        appLibraries.push_back(a.libraries);
        appSettled.push_back(settled(a));
        if (a.changes > 0)
            ++unsettledRuns;
        if (a.shellFrame < 0)
            ++shellMissing;
    }

    IdleFigures appIdle, bareIdle;
    measureOnce(bare, environment, "bare_window", 0, &bareIdle);
    measureOnce(program, environment, "navro_app", 1500, &appIdle);

    std::printf("startup: medians over %d runs each, process start to frame (ms); load "
                "average (1 min) %.2f at the start, %.2f at the end\n",
        runs, loadAtStart, oneMinuteLoad());
    printRow("first frame on screen", median(appFirst), median(bareFirst), "");
    if (!textFirst.empty())
        std::printf("  %-44s bare window with text %8.1f ms (%+.1f ms: Qt's font set-up and first "
                    "glyphs, which any window showing text pays); navro_app / it %.2fx\n",
            "  one line of text", median(textFirst), median(textFirst) - median(bareFirst),
            median(appFirst) / median(textFirst));
    // The application adds a roughly fixed time to the bare window's, so the ratio depends on
    // the machine: the target is set for a fast one.
    const QByteArray target
        = QByteArrayLiteral("   (target <= 1.50x where the bare window takes <= ")
        + QByteArray::number(fastMachineBareMs, 'f', 0) + QByteArrayLiteral(" ms; here ")
        + QByteArray::number(median(bareFirst), 'f', 1)
        + (median(bareFirst) <= fastMachineBareMs ? QByteArrayLiteral(" ms)")
                                                  : QByteArrayLiteral(" ms, a slower machine)"));
    printRow("settled frame (shell shown, window settled)", median(appSettled), median(bareFirst),
        target.constData());
    std::printf("  navro_app first frame was not the settled one in %d of %d runs; the shell "
                "did not show in %d\n",
        unsettledRuns, runs, shellMissing);
    std::printf(
        "  shared libraries mapped at the first frame   navro_app %5.0f   bare window %5.0f\n",
        median(appLibraries), median(bareLibraries));
    if (libraryRows)
        measureLibraryRows(bare, environment, runs);
    std::printf("idle 5 s after the first frame:\n");
    std::printf("  resident memory   navro_app %6.1f MB   bare window %6.1f MB   (target <= 60 "
                "MB)\n",
        appIdle.residentMb, bareIdle.residentMb);
    std::printf("    of which heaps and stacks %5.1f / %5.1f MB, mapped files %5.1f / %5.1f MB, "
                "shared with the display %5.1f / %5.1f MB\n",
        appIdle.anonymousMb, bareIdle.anonymousMb, appIdle.fileMb, bareIdle.fileMb,
        appIdle.sharedMb, bareIdle.sharedMb);
    std::printf("  threads           navro_app %6d      bare window %6d\n", appIdle.threads,
        bareIdle.threads);
    std::printf("idle from 8 s to 10 s after the first frame (home page settled):\n");
    std::printf("  processor time    navro_app %6.0f ms      bare window %6.0f ms\n", appIdle.cpuMs,
        bareIdle.cpuMs);
    std::printf("  thread wake-ups   navro_app %6lld         bare window %6lld\n",
        static_cast<long long>(appIdle.wakeUps), static_cast<long long>(bareIdle.wakeUps));
    return 0;
}
