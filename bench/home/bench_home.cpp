// Times the home page against the local stand-in service over loopback HTTPS: from the first frame
// of a shown window holding a new home screen to the frame in which the spotlight and every row
// are drawn with all their pictures. Each run starts cold: no rows cache, an empty memory cache
// and a new disk store.
//
// The baseline, measured in the same run and in the same way, is the same work without the
// screen: the page state's loads (featured, then the five rows) and then the very pictures the
// screen showed, at the same decode sizes, all at once. The difference is what the screen itself
// costs (building, laying out and painting the page).
//
// Prints the median and the maximum of both; the target is a median under 150 ms.
//   QT_QPA_PLATFORM=offscreen <build>/bench/home/bench_home [runs]

#include "app/catalog/content_api.h"
#include "app/catalog/home_page_state.h"
#include "app/catalog/home_rows_cache.h"
#include "app/catalog/home_screen.h"
#include "app/catalog/title_routes.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/detached.h"
#include "app/media/image_loader.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace navro;
using State = ui::RoundedNetworkImage::State;

namespace {

constexpr qint64 runLimitMs = 30000;

struct Picture
{
    QUrl url;
    QSize decodeSize;
};

// A cold start: no rows cache, no decoded picture in memory, an empty disk store.
void coldStart(QTemporaryDir &dir, int run)
{
    HomeRowsCache::shared().clearForTests();
    cache::ImageMemoryCache::instance().clear();
    cache::ImageDiskStore::setInstance(
        std::make_unique<cache::ImageDiskStore>(dir.filePath(QStringLiteral("store-%1").arg(run))));
}

bool rowsShown(const HomeScreen &screen)
{
    const HomePageState *state = screen.state();
    if (state->isLoading() || !screen.spotlight())
        return false;
    for (const char *name : {"trendingRow", "seriesRow", "moviesRow", "mangaRow", "postsRow"})
        if (!screen.section(QString::fromLatin1(name)))
            return false;
    return true;
}

// The pictures shown in the screen, or nothing while any of them is still loading; failed counts
// the pictures that could not be loaded.
std::optional<QList<Picture>> settledPictures(const QWidget &screen, int &failed)
{
    QList<Picture> pictures;
    failed = 0;
    for (const ui::RoundedNetworkImage *image : screen.findChildren<ui::RoundedNetworkImage *>()) {
        if (!image->isVisible())
            continue;
        if (image->state() == State::Loading)
            return std::nullopt;
        if (image->state() == State::Failed)
            ++failed;
        pictures.append({QUrl(image->url()), image->decodeSize()});
    }
    return pictures;
}

// One run of the screen: milliseconds to the frame with every picture, or -1.
double runScreen(QApplication &app, QList<Picture> &shown)
{
    ContentApi api;
    platform::MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    TitleRoutes routes;
    QElapsedTimer clock;
    clock.start();
    HomeScreen screen(api, &session, routes);
    screen.resize(1440, 900);
    screen.show();
    screen.repaint(); // the first frame
    while (clock.elapsed() < runLimitMs) {
        app.processEvents(QEventLoop::AllEvents, 5);
        if (!rowsShown(screen))
            continue;
        int failed = 0;
        const std::optional<QList<Picture>> pictures = settledPictures(screen, failed);
        if (!pictures)
            continue;
        screen.repaint();
        QGuiApplication::sync();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (failed > 0) {
            std::printf("  %d pictures failed\n", failed);
            return -1;
        }
        shown = *pictures;
        return ms;
    }
    return -1;
}

// Loads the pictures all at once; done tells whether every one arrived.
QCoro::Task<void> loadAll(QList<Picture> pictures, std::shared_ptr<std::optional<bool>> done)
{
    std::vector<QCoro::Task<QImage>> loads;
    for (const Picture &picture : pictures)
        loads.push_back(ui::ImageLoader::instance().load(picture.url, picture.decodeSize));
    bool ok = true;
    for (auto &load : loads) {
        try {
            co_await load;
        } catch (const std::exception &) {
            ok = false;
        }
    }
    *done = ok;
}

// One run of the baseline: the page state's loads, then the same pictures; ms or -1.
double runBaseline(QApplication &app, const QList<Picture> &pictures)
{
    ContentApi api;
    platform::MemorySecureStorage storage;
    AuthSession session {TokenStore(&storage)};
    QElapsedTimer clock;
    clock.start();
    HomePageState state(api, &session);
    bool rowsDone = false;
    auto picturesDone = std::make_shared<std::optional<bool>>();
    detached(state.loadRows(true));
    while (clock.elapsed() < runLimitMs) {
        app.processEvents(QEventLoop::AllEvents, 5);
        if (!rowsDone && !state.isLoading()) {
            rowsDone = true;
            detached(loadAll(pictures, picturesDone));
        }
        if (*picturesDone)
            return **picturesDone ? clock.nsecsElapsed() / 1e6 : -1.0;
    }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.size() % 2 ? values[values.size() / 2]
                             : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    platform::PluginRegistry registry;
    registry.setPreferences(platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    platform::setRegistry(&registry);
    test::standIn();
    cache::ImageMemoryCache::instance().setMaximumCount(300);
    cache::ImageMemoryCache::instance().setMaximumBytes(125829120);

    // One warm-up of each, so that the first run does not pay for the process's first TLS
    // session and font loading alone.
    QList<Picture> pictures;
    coldStart(dir, 0);
    runScreen(app, pictures);
    coldStart(dir, 1);
    runBaseline(app, pictures);

    std::vector<double> screenTimes;
    std::vector<double> baselineTimes;
    for (int run = 0; run < runs; ++run) {
        coldStart(dir, 2 * run + 2);
        const double screen = runScreen(app, pictures);
        coldStart(dir, 2 * run + 3);
        const double baseline = runBaseline(app, pictures);
        if (screen < 0 || baseline < 0) {
            std::printf("FAILED: run %d did not finish (screen %.1f ms, baseline %.1f ms)\n",
                run + 1, screen, baseline);
            return 1;
        }
        screenTimes.push_back(screen);
        baselineTimes.push_back(baseline);
    }
    std::printf("bench_home [%s]: %d cold runs, %d pictures on the page\n",
        qPrintable(QGuiApplication::platformName()), runs, int(pictures.size()));
    std::printf("  home screen, first frame to rows with posters: median %.1f ms, max %.1f ms "
                "(target: median under 150 ms)\n",
        median(screenTimes), *std::max_element(screenTimes.begin(), screenTimes.end()));
    std::printf("  baseline, the same loads without the screen:   median %.1f ms, max %.1f ms\n",
        median(baselineTimes), *std::max_element(baselineTimes.begin(), baselineTimes.end()));
    return 0;
}
