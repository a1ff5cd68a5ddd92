// Scrolls a grid of 1,000 poster cards whose pictures come from the local stand-in service and
// prints the time per presented frame (median and 99th percentile) and the peak resident memory.
//
// The run first waits until every card shows its picture; a card whose picture failed (or is
// still loading after a minute) is counted as such and fails the run. Each frame scrolls, paints
// the visible grid and hands it to the display: on a real display server (xcb, under Xvfb here)
// the frame counts once the server has taken it (a round trip after the flush).
//
// Run without QT_QPA_PLATFORM, it measures twice, in child processes: offscreen, then on the
// display ($DISPLAY, or a private Xvfb through xvfb-run when there is none).
//   <build>/bench/scroll/bench_scroll [frames]

#include "app/catalog/catalog_grid.h"
#include "app/catalog/content_poster_card.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/spring_card.h"
#include "bench/support/scroll_frames.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using State = navro::ui::RoundedNetworkImage::State;

long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs this program again on one platform and passes its output through; its exit code.
int runChild(const QString &program, const QStringList &arguments, const QString &platform)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    if (platform == QLatin1String("xcb") && !environment.contains(QStringLiteral("DISPLAY"))) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            std::printf("bench_scroll: no display and no xvfb-run; xcb skipped\n");
            return 0;
        }
        child.start(xvfb,
            QStringList {QStringLiteral("-a"), QStringLiteral("-s"),
                QStringLiteral("-screen 0 1920x1080x24"), program}
                + arguments);
    } else {
        child.start(program, arguments);
    }
    if (!child.waitForFinished(300000))
        return 1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

// The browse grid with `count` titles (posters from the stand-in), as the browse screen fills it.
void fillBrowseGrid(navro::CatalogGrid &grid, int count)
{
    QList<navro::ContentItem> items;
    for (int i = 0; i < count; ++i)
        items.append(navro::ContentItem::fromJson(QJsonObject {{QStringLiteral("id"), i + 1},
            {QStringLiteral("title"), QStringLiteral("Title number %1").arg(i + 1)},
            {QStringLiteral("type"), QStringLiteral("movie")},
            {QStringLiteral("vote_average"), 6.0 + (i % 40) / 10.0},
            {QStringLiteral("genres"), QJsonArray {QStringLiteral("Drama")}},
            {QStringLiteral("poster"),
                QStringLiteral("https://api.navro.test/public/upload/poster/poster_%1.jpg")
                    .arg(i % 90 + 1)}}));
    grid.setItems(
        count, [items](int i) { return items[i].id; },
        [items](int i) -> QWidget * {
            navro::ContentPosterCard::Options options;
            options.compact = true;
            options.hero = true;
            return new navro::ContentPosterCard(items[i], options);
        });
}

} // namespace

using navro::bench::FrameTimes;
using navro::bench::measureFrames;
using navro::bench::visiblePictures;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QCoreApplication parent(argc, argv);
        const QString program = QCoreApplication::applicationFilePath();
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        const int offscreen = runChild(program, arguments, QStringLiteral("offscreen"));
        const int xcb = runChild(program, arguments, QStringLiteral("xcb"));
        return offscreen != 0 || xcb != 0 ? 1 : 0;
    }

    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;
    const QString platform = QGuiApplication::platformName();

    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(navro::platform::Preferences::open(dir.filePath("p.json")));
    navro::platform::setRegistry(&registry);
    navro::test::standIn();
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath("support")));
    navro::cache::ImageMemoryCache::instance().setMaximumCount(300);
    navro::cache::ImageMemoryCache::instance().setMaximumBytes(125829120);

    QScrollArea area;
    area.resize(1280, 720);
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(16);
    constexpr int columns = 7;
    constexpr int cardCount = 1000;
    QList<navro::ui::SpringCard *> cards;
    for (int i = 0; i < cardCount; ++i) {
        navro::ui::SpringCard::Options o;
        o.width = 150.0;
        o.title = QStringLiteral("Title number %1").arg(i + 1);
        o.subtitle = QStringLiteral("Drama");
        o.rating = 6.0 + (i % 40) / 10.0;
        o.rank = i < 10 ? std::optional<int>(i + 1) : std::nullopt;
        o.imageUrl = QStringLiteral("https://api.navro.test/public/upload/poster/poster_%1.jpg")
                         .arg(i % 90 + 1);
        auto *card = new navro::ui::SpringCard(o);
        card->setFixedSize(150, 225 + 70);
        cards << card;
        layout->addWidget(card, i / columns, i % columns);
    }
    area.setWidget(grid);
    area.setWidgetResizable(true);
    area.show();

    // Every card asks for its picture when it is built (90 pictures, each shared by about 11
    // cards): wait until none is loading any more.
    const auto count = [&cards](State state) {
        return int(std::count_if(cards.begin(), cards.end(),
            [state](auto *card) { return card->image()->state() == state; }));
    };
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 60000 && count(State::Loading) > 0)
        app.processEvents(QEventLoop::AllEvents, 50);
    const qint64 loadMs = wait.elapsed();
    const int loaded = count(State::Loaded);
    const int failed = count(State::Failed);
    const int loading = count(State::Loading);
    std::printf("bench_scroll [%s]: %d cards, pictures: %d loaded, %d failed, %d still loading "
                "(after %lld ms)\n",
        qPrintable(platform), cardCount, loaded, failed, loading, static_cast<long long>(loadMs));
    if (loaded != cardCount) {
        for (auto *card : cards) {
            if (card->image()->state() == State::Failed) {
                std::printf("  first failure: %s\n", qPrintable(card->image()->lastError()));
                break;
            }
        }
        std::printf("FAILED: not every card has its picture\n");
        return 1;
    }

    const FrameTimes cardGrid = measureFrames(area, frames);
    std::printf("  %d presented frames, scroll step %d px: median %.2f ms, p99 %.2f ms "
                "(target: median under 8 ms)\n",
        frames, cardGrid.step, cardGrid.median, cardGrid.p99);
    area.hide();

    // The browse grid of 500 titles (lazily built cells, the browse screen's cards) beside its
    // baseline: the same scrolling and presenting of an empty area of the same size and height.
    constexpr int browseCount = 500;
    navro::CatalogGrid browse;
    browse.resize(1280, 720);
    browse.show();
    fillBrowseGrid(browse, browseCount);
    app.processEvents();
    // One slow pass first, so that every picture has arrived before the frames are timed.
    QScrollBar *browseBar = browse.verticalScrollBar();
    int browseFailed = 0;
    for (int y = 0; y <= browseBar->maximum(); y += 360) {
        browseBar->setValue(y);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 20000) {
            app.processEvents(QEventLoop::AllEvents, 20);
            const auto [loading, failed] = visiblePictures(browse);
            if (loading == 0) {
                browseFailed += failed;
                break;
            }
        }
    }
    if (browseFailed > 0) {
        std::printf("FAILED: %d pictures of the browse grid failed\n", browseFailed);
        return 1;
    }
    const FrameTimes browseTimes = measureFrames(browse, frames);
    const int browseHeight = browse.widget()->height();
    browse.hide();

    QScrollArea empty;
    empty.resize(1280, 720);
    auto *blank = new QWidget;
    blank->setFixedSize(1280 - empty.verticalScrollBar()->sizeHint().width(), browseHeight);
    empty.setWidget(blank);
    empty.show();
    app.processEvents();
    const FrameTimes baseline = measureFrames(empty, frames);
    std::printf("  browse grid, %d titles: median %.2f ms, p99 %.2f ms per frame "
                "(target: median under 8 ms)\n",
        browseCount, browseTimes.median, browseTimes.p99);
    std::printf("  baseline, an empty area of the same height: median %.2f ms, p99 %.2f ms\n",
        baseline.median, baseline.p99);
    std::printf("  peak memory: %ld KiB\n", peakResidentKb());
    return 0;
}
