// Opens the settings page over an application cache of 20,000 files (default) and prints the time
// from the tap to the page's first frame, the time until the cache's size is shown, and the
// longest pause of the UI thread's event loop between the two (a 1 ms timer; a frame is 16 ms),
// beside
// the same page opened over an empty cache in the same run (the baseline). The measure walks the
// folders on a worker, so neither the opening nor the frames wait for it.
// Usage: bench_settings [files] [runs]

#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/playback/playback_settings_service.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_storage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace navro;

namespace {

class BenchPaths : public platform::Paths
{
public:
    explicit BenchPaths(QString home)
        : m_home(std::move(home))
    { }
    std::optional<QString> temporaryDir() const override { return m_home + "/tmp"; }
    std::optional<QString> applicationSupportDir() const override { return m_home + "/support"; }
    std::optional<QString> documentsDir() const override { return m_home + "/Documents"; }
    std::optional<QString> downloadsDir() const override { return m_home + "/Downloads"; }
    std::optional<QString> videosDir() const override { return m_home + "/Videos"; }
    std::optional<QString> applicationTemporaryDir() const override { return m_cache; }
    std::optional<QString> applicationDocumentsDir() const override { return m_home + "/docs"; }
    QString m_cache;

private:
    QString m_home;
};

struct Result
{
    double firstFrameMs = 0;
    double measuredMs = 0;
    qint64 longestPauseMs = 0;
};

class FirstFrame : public QObject
{
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

Result open(BenchPaths &paths, const QString &cache)
{
    paths.m_cache = cache;
    Result result;
    QElapsedTimer sinceTick;
    qint64 pause = 0;
    QTimer tick;
    QObject::connect(
        &tick, &QTimer::timeout, [&] { pause = std::max(pause, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    tick.start(1);
    QWidget window;
    window.resize(1280, 720);
    auto *screen = new settings::SettingsScreen(PlaybackSettingsService::instance(), {}, &window);
    screen->resize(window.size());
    FirstFrame frame;
    screen->installEventFilter(&frame);
    window.show();
    while (!frame.seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    result.firstFrameMs = timer.nsecsElapsed() / 1e6;
    // From the first frame on: the frames that follow while the cache is measured.
    pause = 0;
    sinceTick.restart();
    while (screen->storage().isMeasuringCache()
        || screen->storage().cacheSizeText() == QLatin1String("0.0 MB"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    result.measuredMs = timer.nsecsElapsed() / 1e6;
    tick.stop();
    result.longestPauseMs = pause;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir home;
    platform::PluginRegistry registry;
    registry.setPreferences(platform::Preferences::open(home.filePath("preferences.json")));
    auto paths = std::make_unique<BenchPaths>(home.path());
    BenchPaths *benchPaths = paths.get();
    registry.setPaths(std::move(paths));
    platform::setRegistry(&registry);
    PlaybackSettingsService::instance().load(&registry.preferences());

    // The full cache: files spread over 100 folders; the empty one: one small file (so that the
    // size shown is not the starting text).
    const QString full = home.filePath("cache-full");
    for (int i = 0; i < files; ++i) {
        const QString folder = full + QStringLiteral("/f%1").arg(i % 100);
        if (i < 100)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/img%1.bin").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(512, 'x'));
    }
    const QString empty = home.filePath("cache-empty");
    QDir().mkpath(empty);
    QFile one(empty + "/one.bin");
    one.open(QIODevice::WriteOnly);
    one.write(QByteArray(512, 'x'));
    one.close();

    Result base {1e9, 1e9, 0};
    Result big {1e9, 1e9, 0};
    for (int run = 0; run < runs; ++run) {
        const Result b = open(*benchPaths, empty);
        const Result f = open(*benchPaths, full);
        base
            = {std::min(base.firstFrameMs, b.firstFrameMs), std::min(base.measuredMs, b.measuredMs),
                std::max(base.longestPauseMs, b.longestPauseMs)};
        big = {std::min(big.firstFrameMs, f.firstFrameMs), std::min(big.measuredMs, f.measuredMs),
            std::max(big.longestPauseMs, f.longestPauseMs)};
    }
    std::printf("settings page, best of %d runs (target: first frame within 100 ms, no pause over "
                "16 ms)\n",
        runs);
    std::printf("cache of %d files: first frame %.1f ms, size shown after %.1f ms, longest pause "
                "%lld ms\n",
        files, big.firstFrameMs, big.measuredMs, static_cast<long long>(big.longestPauseMs));
    std::printf("baseline, cache of 1 file: first frame %.1f ms, size shown after %.1f ms, longest "
                "pause %lld ms\n",
        base.firstFrameMs, base.measuredMs, static_cast<long long>(base.longestPauseMs));
    platform::setRegistry(nullptr);
    return 0;
}
