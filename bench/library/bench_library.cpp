// The library's long lists with the service's data: a collection of 2,000 titles and a watch
// history of 2,000 entries, both served by the local stand-in, every poster loaded. For each it
// prints the time from the tap to the first page drawn, the time per presented frame while the
// list scrolls from top to bottom (median, 99th percentile), and the resident memory after the
// first page and after scrolling to the end; beside each, the same widgets fed from memory (the
// baseline, measured in the same run).
//   <build>/bench/library/bench_library [frames]
// Targets: the first page within 150 ms of the tap, a median frame of 8 ms or less, and memory
// after the end no more than 1.5 x that after the first page.

#include "app/core/auth/api_client.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/library/collection_detail_screen.h"
#include "app/library/content_item_list_model.h"
#include "app/library/history_row_delegate.h"
#include "app/library/library_list_view.h"
#include "app/library/poster_image_cache.h"
#include "app/library/poster_tile_delegate.h"
#include "app/library/tile_grid.h"
#include "app/library/watch_history_screen.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/motion_settings.h"
#include "app/ui/paged_list_view.h"
#include "app/ui/windows_page_route.h"
#include "bench/support/scroll_frames.h"
#include "tests/library/library_test_support.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

using namespace navro;
using namespace navro::library;

namespace {

constexpr int titles = 2000;
constexpr QSize windowSize(1920, 1080);

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Paints the view until the pictures it shows have arrived; false when one failed.
bool settleVisible(QAbstractItemView &view)
{
    auto &cache = PosterImageCache::instance();
    bool ok = waitFor(
        [&] {
            view.viewport()->repaint();
            return cache.loadingCount() == 0;
        },
        30000);
    return ok;
}

// One slow pass from top to bottom so that every poster has been loaded.
bool loadEveryPoster(QAbstractItemView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    for (int y = 0;; y += view.viewport()->height() / 2) {
        bar->setValue(y);
        if (!settleVisible(view))
            return false;
        if (y >= bar->maximum())
            break;
    }
    bar->setValue(0);
    return true;
}

struct Figures
{
    double firstPageMs = 0;
    bench::FrameTimes frames;
    long firstPageKb = 0;
    long endKb = 0;
};

void print(const char *what, const Figures &f)
{
    std::printf("  %-34s first page %7.1f ms | frames median %5.2f ms, p99 %6.2f ms | memory "
                "%ld KiB after the first page, %ld KiB at the end (x%.2f)\n",
        what, f.firstPageMs, f.frames.median, f.frames.p99, f.firstPageKb, f.endKb,
        f.firstPageKb > 0 ? double(f.endKb) / double(f.firstPageKb) : 0.0);
}

// A list view as the screens make it, over a model, in its own window.
struct GridFromMemory
{
    LibraryListView view;
    TileGrid *grid;
    explicit GridFromMemory(const QList<ContentItem> &items)
        : grid(new TileGrid(&view, {220, 320, 24, 32, 48, 24}))
    {
        view.setItemDelegate(new PosterTileDelegate(grid, &view));
        view.setModel(new ContentItemListModel(items, &view));
        QObject::connect(&PosterImageCache::instance(), &PosterImageCache::loaded, &view,
            [this] { view.viewport()->update(); });
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;
    ui::MotionSettings::instance().setAnimationsEnabled(false);

    QTemporaryDir dir;
    platform::PluginRegistry registry;
    registry.setPreferences(platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    platform::setRegistry(&registry);
    test::StandInService &service = test::standIn();
    cache::ImageDiskStore::setInstance(
        std::make_unique<cache::ImageDiskStore>(dir.filePath(QStringLiteral("support"))));
    cache::ImageMemoryCache::instance().setMaximumCount(300);
    cache::ImageMemoryCache::instance().setMaximumBytes(125829120);

    // 2,000 titles for dario: one collection holding them all, and a history entry for each.
    QJsonValue filled;
    if (service.call("POST", QStringLiteral("/__admin/library/bulk"),
            QJsonObject {{"user_id", test::StandInService::Dario}, {"titles", titles}}, &filled)
        != 200) {
        std::printf("FAILED: the stand-in did not fill the library\n");
        return 1;
    }
    const qint64 collectionId
        = filled.toObject().value("data").toObject().value("collection_id").toInteger();
    test::LibrarySession dario(test::StandInService::Dario);
    std::printf("bench_library [%s]: a collection of %d titles and a history of %d entries\n",
        qPrintable(QGuiApplication::platformName()), titles, titles + 4);
    int failures = 0;

    // ---- The collection: the tap pushes its page; the grid of all its titles.
    Figures collection;
    QList<ContentItem> loadedItems;
    {
        test::Stage stage;
        stage.open<QWidget>(windowSize, [](QWidget *parent) { return new QWidget(parent); });
        // The tap: the page is pushed (without its slide, whose frames are the navigator's).
        QElapsedTimer tap;
        tap.start();
        QPointer<CollectionDetailScreen> screen;
        detached(stage.navigator.push(ui::WindowsPageRoute::create([&](QWidget *parent) {
            screen = new CollectionDetailScreen(collectionId, dario.pointer(), nullptr, parent);
            return screen.data();
        }),
            false));
        if (!waitFor([&] { return screen->grid(0) && screen->grid(0)->isVisible(); }, 30000)) {
            std::printf("FAILED: the collection did not load\n");
            return 1;
        }
        screen->grid(0)->viewport()->repaint();
        collection.firstPageMs = double(tap.nsecsElapsed()) / 1e6;
        LibraryListView &grid = *screen->grid(0);
        if (!settleVisible(grid))
            ++failures;
        collection.firstPageKb = residentKb();
        if (!loadEveryPoster(grid)) {
            std::printf("FAILED: a poster of the collection failed\n");
            ++failures;
        }
        collection.frames = bench::measureFrames(grid, frames);
        collection.endKb = residentKb();
        loadedItems = screen->kinds().movies;
    }
    Figures collectionBase;
    {
        QElapsedTimer tap;
        tap.start();
        GridFromMemory memory(loadedItems);
        memory.view.resize(windowSize);
        memory.view.show();
        memory.view.viewport()->repaint();
        collectionBase.firstPageMs = double(tap.nsecsElapsed()) / 1e6;
        settleVisible(memory.view);
        collectionBase.firstPageKb = residentKb();
        loadEveryPoster(memory.view);
        collectionBase.frames = bench::measureFrames(memory.view, frames);
        collectionBase.endKb = residentKb();
    }
    // The frame cost of the window itself: an empty scroll area of the same size and height.
    Figures emptyArea;
    {
        QScrollArea empty;
        empty.resize(windowSize);
        auto *blank = new QWidget;
        blank->setFixedSize(windowSize.width() - 20, 160 * (titles / 8));
        empty.setWidget(blank);
        empty.show();
        QCoreApplication::processEvents();
        emptyArea.frames = bench::measureFrames(empty, frames);
    }
    std::printf("  an empty area of the same size: frames median %5.2f ms, p99 %6.2f ms\n",
        emptyArea.frames.median, emptyArea.frames.p99);
    print("collection, from the stand-in:", collection);
    print("collection, from memory (baseline):", collectionBase);

    // ---- The history: the tap pushes its page; the first page of 40, then every page.
    Figures history;
    QVariantList entries;
    {
        test::Stage stage;
        stage.open<QWidget>(windowSize, [](QWidget *parent) { return new QWidget(parent); });
        QElapsedTimer tap;
        tap.start();
        QPointer<WatchHistoryScreen> screen;
        detached(stage.navigator.push(ui::WindowsPageRoute::create([&](QWidget *parent) {
            screen = new WatchHistoryScreen(dario.pointer(), {}, parent);
            return screen.data();
        }),
            false));
        if (!waitFor([&] { return screen->list() && screen->list()->isVisible(); }, 30000)) {
            std::printf("FAILED: the history did not load\n");
            return 1;
        }
        screen->list()->viewport()->repaint();
        history.firstPageMs = double(tap.nsecsElapsed()) / 1e6;
        LibraryListView &list = *screen->list();
        if (!settleVisible(list))
            ++failures;
        history.firstPageKb = residentKb();
        // Scrolling to the end asks for every following page.
        ui::PagedListController *controller = screen->controller();
        while (controller->hasMore()) {
            list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
            if (!waitFor([&] { return !controller->loadingMore(); }, 30000))
                break;
            spin(1);
        }
        if (controller->itemCount() < titles) {
            std::printf("FAILED: the history stopped at %d entries\n", controller->itemCount());
            ++failures;
        }
        if (!loadEveryPoster(list)) {
            std::printf("FAILED: a picture of the history failed\n");
            ++failures;
        }
        history.frames = bench::measureFrames(list, frames);
        history.endKb = residentKb();
        entries = controller->items();
    }
    Figures historyBase;
    {
        QElapsedTimer tap;
        tap.start();
        ui::PagedListController controller(
            [&entries](int page, int limit) -> QCoro::Task<ui::PageResult> {
                ui::PageResult result;
                result.items = entries.mid((page - 1) * limit, limit);
                result.hasMore = page * limit < entries.size();
                co_return result;
            },
            [](const QVariant &item) {
                return item.toJsonValue().toObject().value(QLatin1String("id")).toVariant();
            },
            400);
        auto *view = new LibraryListView;
        view->setInsets(QMargins(48, 24, 48, 0));
        ui::PagedListView paged(&controller, nullptr, false, view);
        view->setItemDelegate(new HistoryRowDelegate(view));
        QObject::connect(&PosterImageCache::instance(), &PosterImageCache::loaded, view,
            [view] { view->viewport()->update(); });
        paged.resize(windowSize);
        paged.show();
        auto refresh = controller.refresh();
        waitFor([&] { return !controller.refreshing(); }, 5000);
        view->viewport()->repaint();
        historyBase.firstPageMs = double(tap.nsecsElapsed()) / 1e6;
        settleVisible(*view);
        historyBase.firstPageKb = residentKb();
        while (controller.hasMore()) {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            waitFor([&] { return !controller.loadingMore(); }, 5000);
            spin(1);
        }
        loadEveryPoster(*view);
        historyBase.frames = bench::measureFrames(*view, frames);
        historyBase.endKb = residentKb();
    }
    print("history, from the stand-in:", history);
    print("history, from memory (baseline):", historyBase);

    const auto check = [&failures](const char *what, const Figures &f) {
        if (f.firstPageMs > 150.0) {
            std::printf("  over target: %s first page %.1f ms (150 ms)\n", what, f.firstPageMs);
            ++failures;
        }
        if (f.frames.median > 8.0) {
            std::printf("  over target: %s median frame %.2f ms (8 ms)\n", what, f.frames.median);
            ++failures;
        }
        if (f.endKb > 1.5 * f.firstPageKb) {
            std::printf("  over target: %s memory x%.2f (1.5)\n", what,
                double(f.endKb) / double(f.firstPageKb));
            ++failures;
        }
    };
    check("collection", collection);
    check("history", history);
    std::printf(
        "%s\n", failures == 0 ? "bench_library: every target met" : "bench_library: FAILED");
    return failures == 0 ? 0 : 1;
}
