#pragma once

// What the list benchmarks (the feed, a comment thread, the poster grids) share: their command
// line, one process per list size with the sizes printed side by side, and the figures each
// process reports.
//
//   <bench> [size] [--step PX] [--platform xcb|offscreen] [--limit SECONDS]
//
// Without a size the bench measures its default size. With a size N it measures N / 10 and N, each
// in a process of its own (so each has its own peak memory), and prints them side by side with the
// ratio of the larger to the smaller. --platform xcb (the default) measures on an X display:
// $DISPLAY, else a private Xvfb (xvfb-run); offscreen measures without one. --limit stops a size
// that has not finished after that many seconds (default 900) and prints how far it got and how its
// memory grew meanwhile. The 1-minute load average is printed before and after every size.
//
// A measuring process (run with --single N) reports its figures with figure() and its remarks
// with note(); the parent gathers them.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace navro::bench {

struct ListBenchArgs
{
    int size = 0; // the size measured in this process (with --single), else the larger size asked
    bool single = false;
    bool sideBySide = false;
    int step = 96; // pixels scrolled per frame
    QString platform = QStringLiteral("xcb");
    int limitSeconds = 900;
};

struct ListBench
{
    const char *name; // the program, "bench_feed"
    const char *what; // "the community feed"
    const char *unit; // "posts"
    int defaultSize;
    // Measures one size in this process (it creates the application object); its exit code.
    std::function<int(int argc, char **argv, const ListBenchArgs &args)> measure;
};

// The 1-minute load average of the machine.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

inline long statusKb(const QString &path, const char *field)
{
    QFile status(path);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long residentKb()
{
    return statusKb(QStringLiteral("/proc/self/status"), "VmRSS:");
}

inline long peakResidentKb()
{
    return statusKb(QStringLiteral("/proc/self/status"), "VmHWM:");
}

// A figure of the measuring process: a line the parent reads ("@@", label, value, decimals).
inline void figure(const QString &label, double value, int decimals = 1)
{
    std::printf("@@\t%s\t%.6f\t%d\n", qPrintable(label), value, decimals);
    std::fflush(stdout);
}

// A remark of the measuring process, printed by the parent under the size it belongs to.
inline void note(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

inline ListBenchArgs parseListBenchArgs(int argc, char **argv, int defaultSize)
{
    ListBenchArgs args;
    args.size = defaultSize;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--single" && hasValue) {
            args.single = true;
            args.size = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--step" && hasValue) {
            args.step = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--platform" && hasValue) {
            args.platform = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--limit" && hasValue) {
            args.limitSeconds = std::max(1, std::atoi(argv[++i]));
        } else if (!arg.startsWith("--") && std::atoi(arg.constData()) > 0) {
            args.size = std::atoi(arg.constData());
            args.sideBySide = true;
        } else {
            std::fprintf(stderr,
                "usage: %s [size] [--step PX] [--platform xcb|offscreen] [--limit SECONDS]\n",
                argv[0]);
            std::exit(2);
        }
    }
    return args;
}

namespace detail {

struct SizeRun
{
    int size = 0;
    QList<QPair<QString, QPair<double, int>>> figures; // label, (value, decimals)
    QStringList notes;
    bool finished = false;
    QString failure;
    double loadBefore = -1;
    double loadAfter = -1;
    double seconds = 0;
    long lastResidentKb = -1;
    double growthKbPerSecond = 0; // over the last 30 s of a run that was stopped

    std::optional<QPair<double, int>> value(const QString &label) const
    {
        for (const auto &f : figures)
            if (f.first == label)
                return f.second;
        return std::nullopt;
    }
};

inline void readLines(QProcess &child, QByteArray &pending, SizeRun &run, bool echo)
{
    pending += child.readAllStandardOutput();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.startsWith("@@\t")) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() >= 4)
                run.figures.append(
                    {QString::fromUtf8(parts[1]), {parts[2].toDouble(), parts[3].toInt()}});
            continue;
        }
        run.notes << QString::fromUtf8(line);
        if (echo) {
            std::printf("  [%d] %s\n", run.size, line.constData());
            std::fflush(stdout);
        }
    }
}

// Runs one size in a child process, watching its memory; stops it after the limit.
inline SizeRun runSize(const QString &program, const ListBenchArgs &args, int size)
{
    SizeRun run;
    run.size = size;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), args.platform);
    child.setProcessEnvironment(environment);
    // Warnings and errors of the child go straight to this program's error output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setReadChannel(QProcess::StandardOutput);
    run.loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    child.start(program,
        {QStringLiteral("--single"), QString::number(size), QStringLiteral("--step"),
            QString::number(args.step), QStringLiteral("--platform"), args.platform});
    if (!child.waitForStarted(30000)) {
        run.failure = QStringLiteral("did not start");
        return run;
    }
    const QString status = QStringLiteral("/proc/%1/status").arg(child.processId());
    std::vector<std::pair<double, long>> samples; // seconds, resident KiB
    QByteArray pending;
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(500);
        readLines(child, pending, run, true);
        const long rss = statusKb(status, "VmRSS:");
        if (rss > 0) {
            samples.emplace_back(clock.elapsed() / 1000.0, rss);
            run.lastResidentKb = rss;
        }
        if (clock.elapsed() > qint64(args.limitSeconds) * 1000) {
            child.kill();
            child.waitForFinished(10000);
            run.failure = QStringLiteral("stopped: not finished after %1 s").arg(args.limitSeconds);
            break;
        }
    }
    child.waitForFinished(10000);
    readLines(child, pending, run, true);
    run.seconds = clock.elapsed() / 1000.0;
    run.loadAfter = loadAverage();
    if (run.failure.isEmpty()) {
        if (child.exitStatus() != QProcess::NormalExit)
            run.failure = QStringLiteral("crashed");
        else if (child.exitCode() != 0)
            run.failure = QStringLiteral("failed (exit code %1)").arg(child.exitCode());
        else
            run.finished = true;
    }
    if (!run.finished && samples.size() > 2) {
        const auto &last = samples.back();
        auto from = std::find_if(samples.begin(), samples.end(),
            [&last](const auto &s) { return s.first >= last.first - 30.0; });
        if (from != samples.end() && last.first > from->first)
            run.growthKbPerSecond = (last.second - from->second) / (last.first - from->first);
    }
    return run;
}

inline QString formatValue(const std::optional<QPair<double, int>> &v)
{
    if (!v)
        return QStringLiteral("-");
    return QString::number(v->first, 'f', v->second);
}

} // namespace detail

// The program's main(): measures one size (--single) or runs the sizes in child processes and
// prints them.
inline int runListBench(int argc, char **argv, const ListBench &bench)
{
    ListBenchArgs args = parseListBenchArgs(argc, argv, bench.defaultSize);
    if (args.single) {
#if defined(__GLIBC__)
        // The allocator as the application's host sets it (host/host_process.cpp): one arena for
        // every thread, so memory freed by the image decoders' threads is reused, as it is there.
        mallopt(M_ARENA_MAX, 1);
#endif
        return bench.measure(argc, argv, args);
    }

    // An X display for the children: this program again under a private Xvfb when there is none.
    if (args.platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            std::fprintf(stderr, "%s: no display and no xvfb-run\n", bench.name);
            return 1;
        }
        QCoreApplication app(argc, argv);
        QProcess again;
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        again.setInputChannelMode(QProcess::ForwardedInputChannel);
        again.start(xvfb,
            QStringList {QStringLiteral("-a"), QStringLiteral("-s"),
                QStringLiteral("-screen 0 1920x1080x24")}
                + QStringList {QCoreApplication::applicationFilePath()}
                + QCoreApplication::arguments().mid(1));
        again.waitForFinished(-1);
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : 1;
    }

    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    std::vector<int> sizes;
    if (args.sideBySide && args.size >= 10)
        sizes = {args.size / 10, args.size};
    else
        sizes = {args.size};
    std::printf("%s: %s, %s, %d px scrolled per frame, %d hardware threads\n", bench.name,
        bench.what, args.platform == QLatin1String("xcb") ? "on an X display (xcb)" : "offscreen",
        args.step, QThread::idealThreadCount());
    std::fflush(stdout);

    std::vector<detail::SizeRun> runs;
    for (int size : sizes) {
        std::printf("-- %d %s (load average %.2f)\n", size, bench.unit, loadAverage());
        std::fflush(stdout);
        runs.push_back(detail::runSize(program, args, size));
        const detail::SizeRun &run = runs.back();
        if (!run.finished) {
            std::printf("  [%d] %s after %.0f s; resident %.1f MiB", size, qPrintable(run.failure),
                run.seconds, run.lastResidentKb / 1024.0);
            if (run.growthKbPerSecond != 0)
                std::printf(
                    ", growing %.2f MiB/s over its last 30 s", run.growthKbPerSecond / 1024.0);
            std::printf("\n");
        }
    }

    // The table: one column per size, and the ratio larger / smaller.
    QStringList labels;
    for (const auto &run : runs)
        for (const auto &f : run.figures)
            if (!labels.contains(f.first))
                labels << f.first;
    int labelWidth = 44;
    for (const QString &label : labels)
        labelWidth = std::max(labelWidth, int(label.size()) + 4);
    std::printf("\n%s", qPrintable(QString(labelWidth, QLatin1Char(' '))));
    for (const auto &run : runs)
        std::printf("%16s",
            qPrintable(QString::number(run.size) + QLatin1Char(' ') + QLatin1String(bench.unit)));
    if (runs.size() == 2)
        std::printf("%10s", "ratio");
    std::printf("\n");
    for (const QString &label : labels) {
        std::printf("  %s", qPrintable(label.leftJustified(labelWidth - 2, QLatin1Char(' '))));
        for (const auto &run : runs)
            std::printf("%16s", qPrintable(detail::formatValue(run.value(label))));
        if (runs.size() == 2) {
            const auto a = runs[0].value(label);
            const auto b = runs[1].value(label);
            if (a && b && a->first != 0)
                std::printf("%9.2fx", b->first / a->first);
        }
        std::printf("\n");
    }
    std::printf("  %s",
        qPrintable(QStringLiteral("load average (1 min) before / after")
                       .leftJustified(labelWidth - 2, QLatin1Char(' '))));
    for (const auto &run : runs)
        std::printf("%16s",
            qPrintable(QString::number(run.loadBefore, 'f', 2) + QStringLiteral(" / ")
                + QString::number(run.loadAfter, 'f', 2)));
    std::printf("\n");
    for (const auto &run : runs)
        if (!run.finished)
            std::printf("  %d %s: %s\n", run.size, bench.unit, qPrintable(run.failure));
    const bool allFinished
        = std::all_of(runs.begin(), runs.end(), [](const auto &run) { return run.finished; });
    return allFinished ? 0 : 1;
}

} // namespace navro::bench
