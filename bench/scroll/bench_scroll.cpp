// Scrolls two poster grids of N titles (1,000 unless told) whose pictures come from the local
// stand-in, from top to end, a fixed distance a frame, and prints the time per frame (median,
// 99th percentile, slowest) and the memory of the process:
// - a grid of N poster cards all built at once (every card asks for its picture when it is built;
//   the run waits until every card shows it, a failed picture fails the run);
// - the browse grid of N titles (cells built near the view), beside the same pass over an empty
//   scroll area of the same size and height (the baseline, same run).
// The posters are 500 distinct JPEGs of 1,000 x 1,500 (the size the service serves), made on the
// first run into the stand-in's poster folder and kept for later runs.
//   bench_scroll [titles] [--step PX] [--platform xcb|offscreen] [--limit SECONDS]
// Measured on an X display unless told otherwise; `bench_scroll 5000` prints 500 and 5,000 titles
// side by side (bench/support/list_bench.h).

#include "app/catalog/catalog_grid.h"
#include "app/catalog/content_poster_card.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/media/image_loader.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/shared_pixmaps.h"
#include "app/ui/spring_card.h"
#include "bench/support/host_process_settings.h"
#include "bench/support/list_bench.h"
#include "bench/support/scroll_frames.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

using namespace navro::bench;
using State = navro::ui::RoundedNetworkImage::State;

constexpr int distinctPosters = 500;
constexpr QSize posterSize(1000, 1500);

QString posterName(int n)
{
    return QStringLiteral("scroll_%1.jpg").arg(n);
}

QString posterUrl(int i)
{
    return QStringLiteral("https://api.navro.test/public/upload/poster/")
        + posterName(i % distinctPosters + 1);
}

// A poster with some detail to decode: a gradient, shapes, a frame and its number.
QImage posterImage(int n)
{
    QImage image(posterSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, posterSize.width(), posterSize.height());
    sky.setColorAt(0, QColor::fromHsv((n * 37) % 360, 160, 230));
    sky.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 200, 60));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random {quint32(n)};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 180, 200, 140));
        const int d = random.bounded(posterSize.width() / 3) + 10;
        painter.drawEllipse(
            random.bounded(posterSize.width()), random.bounded(posterSize.height()), d, d);
    }
    painter.setPen(QPen(QColor(255, 255, 255, 150), 12));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(image.rect().adjusted(20, 20, -20, -20));
    QFont font;
    font.setPixelSize(120);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("POSTER\n%1").arg(n));
    painter.end();
    return image;
}

// Writes the posters that are not there yet (on up to three threads); false when one cannot be
// written.
bool ensurePosters()
{
    const QString folder = navro::test::standIn().mediaDir() + QStringLiteral("/poster");
    QList<int> missing;
    for (int n = 1; n <= distinctPosters; ++n)
        if (!QFileInfo::exists(folder + QLatin1Char('/') + posterName(n)))
            missing << n;
    if (missing.isEmpty())
        return true;
    note(QStringLiteral("writing %1 posters of %2x%3 into %4")
             .arg(missing.size())
             .arg(posterSize.width())
             .arg(posterSize.height())
             .arg(folder));
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    std::atomic<int> failures {0};
    for (int n : missing) {
        pool.start([n, folder, &failures] {
            QSaveFile file(folder + QLatin1Char('/') + posterName(n));
            if (!file.open(QIODevice::WriteOnly) || !posterImage(n).save(&file, "JPG", 85)
                || !file.commit())
                ++failures;
        });
    }
    pool.waitForDone();
    return failures == 0;
}

// The browse grid with `count` titles, as the browse screen fills it.
void fillBrowseGrid(navro::CatalogGrid &grid, int count)
{
    QList<navro::ContentItem> items;
    for (int i = 0; i < count; ++i)
        items.append(navro::ContentItem::fromJson(QJsonObject {{QStringLiteral("id"), i + 1},
            {QStringLiteral("title"), QStringLiteral("Title number %1").arg(i + 1)},
            {QStringLiteral("type"), QStringLiteral("movie")},
            {QStringLiteral("vote_average"), 6.0 + (i % 40) / 10.0},
            {QStringLiteral("genres"), QJsonArray {QStringLiteral("Drama")}},
            {QStringLiteral("poster"), posterUrl(i)}}));
    grid.setItems(
        count, [items](int i) { return items[i].id; },
        [items](int i) -> QWidget * {
            navro::ContentPosterCard::Options options;
            options.compact = true;
            options.hero = true;
            return new navro::ContentPosterCard(items[i], options);
        });
}

// Where the pictures' memory is: the decoded images widgets hold, the shared renderings and the
// memory cache (which the others may share with).
void reportPictures(const QString &what)
{
    auto &loader = navro::ui::ImageLoader::instance();
    figure(what + QStringLiteral(": decoded images held by widgets"), loader.sharedImageCount(), 0);
    figure(what + QStringLiteral(": decoded images held (MiB)"),
        loader.sharedImageBytes() / 1048576.0);
    figure(what + QStringLiteral(": shared renderings"), navro::ui::SharedPixmaps::count(), 0);
    figure(what + QStringLiteral(": shared renderings (MiB)"),
        navro::ui::SharedPixmaps::bytes() / 1048576.0);
    figure(what + QStringLiteral(": memory cache (MiB)"),
        navro::cache::ImageMemoryCache::instance().totalBytes() / 1048576.0);
}

void reportFrames(const QString &what, const FrameTimes &frames)
{
    figure(what + QStringLiteral(": median (ms)"), frames.median, 2);
    figure(what + QStringLiteral(": p99 (ms)"), frames.p99, 2);
    figure(what + QStringLiteral(": slowest (ms)"), frames.slowest, 2);
    figure(what + QStringLiteral(": frames in the pass"), frames.frames, 0);
    if (!frames.reachedEnd)
        note(what + QStringLiteral(": the scroll pass stopped before the end"));
}

int measure(int argc, char **argv, const ListBenchArgs &args)
{
    navro::bench::useHostProcessSettings();
    QApplication app(argc, argv);
    const int cardCount = args.size;

    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(navro::platform::Preferences::open(dir.filePath("p.json")));
    navro::platform::setRegistry(&registry);
    navro::test::standIn();
    if (!ensurePosters()) {
        note(QStringLiteral("FAILED: the posters could not be written"));
        return 1;
    }
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath("support")));
    navro::cache::ImageMemoryCache::instance().setMaximumCount(300);
    navro::cache::ImageMemoryCache::instance().setMaximumBytes(125829120);
    const long memoryBefore = residentKb();

    // The card grid: every card built at once, each asking for its picture.
    QScrollArea area;
    area.resize(1280, 720);
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(16);
    constexpr int columns = 7;
    QList<navro::ui::SpringCard *> cards;
    QElapsedTimer building;
    building.start();
    for (int i = 0; i < cardCount; ++i) {
        navro::ui::SpringCard::Options o;
        o.width = 150.0;
        o.title = QStringLiteral("Title number %1").arg(i + 1);
        o.subtitle = QStringLiteral("Drama");
        o.rating = 6.0 + (i % 40) / 10.0;
        o.rank = i < 10 ? std::optional<int>(i + 1) : std::nullopt;
        o.imageUrl = posterUrl(i);
        auto *card = new navro::ui::SpringCard(o);
        card->setFixedSize(150, 225 + 70);
        cards << card;
        layout->addWidget(card, i / columns, i % columns);
    }
    area.setWidget(grid);
    area.setWidgetResizable(true);
    area.show();

    const auto count = [&cards](State state) {
        return int(std::count_if(cards.begin(), cards.end(),
            [state](auto *card) { return card->image()->state() == state; }));
    };
    waitInLoop([&count] { return count(State::Loading) == 0; }, 300000);
    const qint64 loadMs = building.elapsed();
    const int loaded = count(State::Loaded);
    if (loaded != cardCount) {
        note(QStringLiteral("pictures: %1 loaded, %2 failed, %3 still loading")
                 .arg(loaded)
                 .arg(count(State::Failed))
                 .arg(count(State::Loading)));
        for (auto *card : cards) {
            if (card->image()->state() == State::Failed) {
                note(QStringLiteral("first failure: ") + card->image()->lastError());
                break;
            }
        }
        note(QStringLiteral("FAILED: not every card has its picture"));
        return 1;
    }
    figure(QStringLiteral("card grid: built, every picture loaded (ms)"), double(loadMs), 0);
    figure(QStringLiteral("card grid: memory, every picture loaded (MiB)"), residentKb() / 1024.0);
    reportPictures(QStringLiteral("card grid, loaded"));
    const FrameTimes cardFrames = scrollToEnd(area, args.step);
    figure(QStringLiteral("card grid: memory after the pass (MiB)"), residentKb() / 1024.0);
    reportFrames(QStringLiteral("card grid"), cardFrames);
    area.hide();
    delete area.takeWidget();
    cards.clear();

    // The browse grid (cells built near the view, the browse screen's cards).
    navro::CatalogGrid browse;
    browse.resize(1280, 720);
    browse.show();
    fillBrowseGrid(browse, cardCount);
    waitInLoop([] { return false; }, 100);
    const long memoryBrowseStart = residentKb();
    const int browseFailed = settlePictures(browse, 360);
    if (browseFailed > 0) {
        note(QStringLiteral("FAILED: %1 pictures of the browse grid failed").arg(browseFailed));
        return 1;
    }
    const FrameTimes browseFrames = scrollToEnd(browse, args.step);
    const long memoryBrowseEnd = residentKb();
    const QSize viewport = browse.viewport()->size();
    const int browseHeight = browse.widget()->height();
    browse.hide();
    const FrameTimes baseline = emptyAreaFrames(viewport, browseHeight, args.step);
    reportFrames(QStringLiteral("browse grid"), browseFrames);
    figure(QStringLiteral("browse grid: memory at its start (MiB)"), memoryBrowseStart / 1024.0);
    figure(QStringLiteral("browse grid: memory after the pass (MiB)"), memoryBrowseEnd / 1024.0);
    figure(QStringLiteral("baseline, empty area: median (ms)"), baseline.median, 2);
    figure(QStringLiteral("baseline, empty area: p99 (ms)"), baseline.p99, 2);
    figure(QStringLiteral("memory before the grids (MiB)"), memoryBefore / 1024.0);
    figure(QStringLiteral("memory peak (MiB)"), peakResidentKb() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runListBench(argc, argv,
        {"bench_scroll", "two poster grids scrolled from top to end", "titles", 1000, measure});
}
