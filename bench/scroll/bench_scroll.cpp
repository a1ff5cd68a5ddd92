// Scrolls a grid of 1,000 poster cards whose pictures come from the local stand-in service, and
// prints the time per rendered frame (median and 99th percentile) and the peak resident memory.

#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/spring_card.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;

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
    QList<navro::ui::SpringCard *> cards;
    for (int i = 0; i < 1000; ++i) {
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

    // Let the pictures arrive (the first 90 from the network, the rest shared).
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 60000) {
        app.processEvents(QEventLoop::AllEvents, 50);
        const bool done = std::all_of(cards.begin(), cards.end(), [](auto *c) {
            return c->image()->state() != navro::ui::RoundedNetworkImage::State::Loading;
        });
        if (done)
            break;
    }
    const qint64 loadMs = wait.elapsed();

    QScrollBar *bar = area.verticalScrollBar();
    std::vector<double> times;
    times.reserve(frames);
    const int step = std::max(1, bar->maximum() / frames);
    QElapsedTimer t;
    for (int i = 0; i < frames; ++i) {
        t.start();
        bar->setValue((i * step) % (bar->maximum() + 1));
        app.processEvents();
        area.viewport()->repaint(); // a full frame of the visible grid, painted now
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[std::min(times.size() - 1, size_t(times.size() * 0.99))];
    std::printf(
        "bench_scroll: 1000 cards, %d frames, scroll step %d px, pictures ready in %lld ms\n",
        frames, step, static_cast<long long>(loadMs));
    std::printf("frame ms: median %.2f, p99 %.2f (target: median under 8 ms)\n", median, p99);
    std::printf("peak memory: %ld KiB\n", peakResidentKb());
    return 0;
}
