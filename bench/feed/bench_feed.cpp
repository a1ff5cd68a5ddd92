// Scrolls the community feed screen holding N posts (each with a picture and an avatar served by
// the local stand-in) and prints the time per frame (median and 99th percentile) while each frame
// scrolls a fixed 48 px, in ten stretches spread from the top to the end, beside the same frames
// over an empty scroll area of the same size and height (the baseline, same run). It also prints
// how long the screen takes to show the feed, the time of one slow pass through the whole feed,
// the memory, and how many cards are built.
//
// The slow pass goes first: it waits at each position until every picture in view has arrived;
// a picture that fails fails the run.
//   <build>/bench/feed/bench_feed [posts]       500 unless told; a tenth and N side by side
//   <build>/bench/feed/bench_feed --one N       one size in this process
// On an X display when DISPLAY is set (QT_QPA_PLATFORM=offscreen to measure without one).

#include "app/catalog/content_api.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_screen.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/cache/image_disk_store.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "bench/support/host_process_settings.h"
#include "bench/support/scroll_frames.h"
#include "bench/support/size_pair.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int postCount = 500;

QList<navro::CommunityPost> benchPosts()
{
    QList<navro::CommunityPost> posts;
    for (int i = 0; i < postCount; ++i) {
        posts.append(navro::CommunityPost::fromJson(QJsonObject {{QStringLiteral("id"), 5000 + i},
            {QStringLiteral("user_id"), 2 + i % 18},
            {QStringLiteral("username"), QStringLiteral("member%1").arg(i % 18)},
            {QStringLiteral("firstname"), QStringLiteral("Member %1").arg(i % 18)},
            {QStringLiteral("avatar"), QStringLiteral("avatar_%1.png").arg(i % 20 + 1)},
            {QStringLiteral("title"),
                QStringLiteral("Discussion %1: what did everyone think?").arg(i)},
            {QStringLiteral("description"),
                QStringLiteral("Post %1. A few sentences about the latest episode, long enough to "
                               "wrap over two or three lines of the card's excerpt, and now and "
                               "then to reach the fourth line and be cut there.")
                    .arg(i)
                    .repeated(1 + i % 3)},
            {QStringLiteral("image"), QStringLiteral("post_%1.jpg").arg(i % 8 + 1)},
            {QStringLiteral("like_count"), i % 40}, {QStringLiteral("dislike_count"), i % 5},
            {QStringLiteral("reply"), i % 12}, {QStringLiteral("is_online"), i % 4 == 0},
            {QStringLiteral("created"), QStringLiteral("2026-06-01 10:00:00")}}));
    }
    return posts;
}

} // namespace

using navro::bench::FrameTimes;
using navro::bench::visiblePictures;

int main(int argc, char **argv)
{
    navro::bench::choosePlatform();
    const navro::bench::SizeArgs sizes = navro::bench::sizeArgs(argc, argv, 500);
    if (!sizes.one)
        return navro::bench::runBothSizes(
            "community feed, scrolled 48 px a frame, side by side", "posts", sizes.size);
    navro::bench::useHostProcessSettings();
    QApplication app(argc, argv);
    postCount = sizes.size;
    const int frames = 600;

    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(
        navro::platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    navro::platform::setRegistry(&registry);
    navro::test::standIn();
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath(QStringLiteral("images"))));

    navro::platform::MemorySecureStorage storage;
    navro::AuthSession session {navro::TokenStore(&storage)};
    navro::ContentApi content {&storage};
    navro::TitleRoutes routes;

    const long memoryBefore = navro::bench::statusKb("VmRSS:");

    // The feed as a first visit after loading every page would hold it.
    auto &cache = navro::community::CommunityFeedCache::instance();
    cache.setViewer(QStringLiteral("signed-out"));
    cache.store(QStringLiteral("newest"), benchPosts(), false);

    QElapsedTimer shown;
    shown.start();
    navro::community::CommunityFeedScreen screen(content, &session, routes);
    screen.resize(1440, 900);
    screen.show();
    while (screen.grid()->isHidden() || !screen.grid()->isVisible()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (shown.elapsed() > 60000) {
            std::fprintf(stderr, "bench_feed: the feed did not show\n");
            return 1;
        }
    }
    screen.repaint();
    QApplication::processEvents();
    const double showMs = shown.nsecsElapsed() / 1e6;
    const qsizetype builtAtShow = screen.grid()->cards().size();

    QScrollArea &area = *screen.scrollArea();
    QScrollBar *bar = area.verticalScrollBar();
    // One slow pass first, so that every picture has arrived before the frames are timed.
    int failed = 0;
    QElapsedTimer settleAll;
    settleAll.start();
    for (int y = 0;; y += area.viewport()->height() / 2) {
        bar->setValue(std::min(y, bar->maximum()));
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            const auto [loadingNow, failedNow] = visiblePictures(area);
            if (loadingNow == 0) {
                failed += failedNow;
                break;
            }
        }
        if (y >= bar->maximum())
            break;
    }
    if (failed > 0) {
        std::printf("FAILED: %d pictures of the feed failed\n", failed);
        return 1;
    }
    const qint64 settleMs = settleAll.elapsed();

    const long settledKb = navro::bench::statusKb("VmRSS:");
    const FrameTimes feed = navro::bench::measureFixedStep(area, frames, 48);
    const long scrolledKb = navro::bench::statusKb("VmRSS:");
    const long peakKb = navro::bench::statusKb("VmHWM:");
    const QSize viewport = area.viewport()->size();
    const int height = area.widget()->height();
    const qsizetype builtAtEnd = screen.grid()->cards().size();
    // What painting the view costs without scrolling, at the middle of the feed.
    std::vector<double> paints;
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    QElapsedTimer painting;
    for (int i = 0; i < 100; ++i) {
        painting.start();
        area.viewport()->repaint();
        QGuiApplication::sync();
        paints.push_back(painting.nsecsElapsed() / 1e6);
    }
    std::sort(paints.begin(), paints.end());
    screen.hide();

    QScrollArea empty;
    empty.setFrameShape(QFrame::NoFrame);
    empty.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    empty.resize(
        viewport.width() + empty.verticalScrollBar()->sizeHint().width(), viewport.height());
    auto *blank = new QWidget;
    blank->setFixedSize(viewport.width(), height);
    empty.setWidget(blank);
    empty.show();
    QApplication::processEvents();
    const FrameTimes baseline = navro::bench::measureFixedStep(empty, frames, 48);

    std::printf("%d posts [%s], viewport %dx%d, %d px tall, %d frames\n", postCount,
        qPrintable(QGuiApplication::platformName()), viewport.width(), viewport.height(), height,
        frames);
    using navro::bench::figure;
    figure("frames: median (ms) [target <= 8]", feed.median);
    figure("frames: p99 (ms) [target <= 16]", feed.p99);
    figure("painting the view alone, no scrolling: median (ms)", paints[paints.size() / 2]);
    figure("baseline, empty area: median (ms)", baseline.median);
    figure("baseline, empty area: p99 (ms)", baseline.p99);
    figure("shown (ms)", showMs);
    figure("slow pass through the whole feed, pictures in place (s)", settleMs / 1000.0);
    figure("cards built when shown", double(builtAtShow));
    figure("cards built after the scrolling", double(builtAtEnd));
    figure("memory before the feed (MiB)", memoryBefore / 1024.0);
    figure("memory after the slow pass (MiB)", settledKb / 1024.0);
    figure("memory after the frames (MiB)", scrolledKb / 1024.0);
    figure("memory peak (MiB)", peakKb / 1024.0);
    figure("memory peak above the start (MiB)", (peakKb - memoryBefore) / 1024.0);
    return 0;
}
