// Measures start-up: from starting navro_app to its window's first frame on screen (the line the
// host prints when NAVRO_FIRST_FRAME_MARKER is set). Prints the median of several runs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// One run; the time in milliseconds, or a negative value when no frame came.
double measureOnce(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray output;
    double elapsed = -1;
    while (clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000 - int(clock.elapsed())))
            break;
        output += process.readAllStandardOutput();
        if (output.contains("navro_app: first frame")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return elapsed;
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

    // One untimed run warms the file cache and the first-start work (cache clean).
    measureOnce(program, environment);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = measureOnce(program, environment);
        if (ms < 0) {
            std::fprintf(stderr, "bench_startup: run %d showed no first frame\n", i + 1);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2
        ? times[times.size() / 2]
        : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("startup (process start to first frame): median %.1f ms over %d runs "
                "(min %.1f, max %.1f)\n",
        median, runs, times.front(), times.back());
    return 0;
}
