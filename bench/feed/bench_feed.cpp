// Scrolls the community feed screen holding N posts (500 unless told) from top to end, a fixed
// distance a frame, and prints the time per frame (median, 99th percentile, slowest) beside the
// same pass over an empty scroll area of the same size and height (the baseline, same run), the
// time the screen takes to show the feed, and the memory of the process before the feed and at
// its peak. The posts carry 48 distinct pictures and 20 distinct avatars, served by the local
// stand-in. Before the frames are timed, one slow pass waits at each position until every picture
// in view has arrived; a picture that fails fails the run.
//   bench_feed [posts] [--step PX] [--platform xcb|offscreen] [--limit SECONDS]
// Measured on an X display unless told otherwise; `bench_feed 5000` prints 500 and 5,000 posts
// side by side (bench/support/list_bench.h).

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
#include "bench/support/list_bench.h"
#include "bench/support/scroll_frames.h"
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

namespace {

using namespace navro::bench;

// The post pictures: the stand-in's eight post pictures, then episode stills and backdrops as
// further uploads (48 in all, 640 x 360 to 800 x 450).
QString postPicture(int i)
{
    const int n = i % 48;
    if (n < 8)
        return QStringLiteral("post_%1.jpg").arg(n + 1);
    if (n < 32)
        return QStringLiteral("public/upload/still/still_%1.jpg").arg(n - 8 + 1);
    return QStringLiteral("public/upload/backdrop/backdrop_%1.jpg").arg(n - 32 + 1);
}

QList<navro::CommunityPost> benchPosts(int count)
{
    QList<navro::CommunityPost> posts;
    for (int i = 0; i < count; ++i) {
        posts.append(navro::CommunityPost::fromJson(QJsonObject {{QStringLiteral("id"), 5000 + i},
            {QStringLiteral("user_id"), 2 + i % 20},
            {QStringLiteral("username"), QStringLiteral("member%1").arg(i % 20)},
            {QStringLiteral("firstname"), QStringLiteral("Member %1").arg(i % 20)},
            {QStringLiteral("avatar"), QStringLiteral("avatar_%1.png").arg(i % 20 + 1)},
            {QStringLiteral("title"),
                QStringLiteral("Discussion %1: what did everyone think?").arg(i)},
            {QStringLiteral("description"),
                QStringLiteral("Post %1. A few sentences about the latest episode, long enough to "
                               "wrap over two or three lines of the card's excerpt, and now and "
                               "then to reach the fourth line and be cut there.")
                    .arg(i)
                    .repeated(1 + i % 3)},
            {QStringLiteral("image"), postPicture(i)}, {QStringLiteral("like_count"), i % 40},
            {QStringLiteral("dislike_count"), i % 5}, {QStringLiteral("reply"), i % 12},
            {QStringLiteral("is_online"), i % 4 == 0},
            {QStringLiteral("created"), QStringLiteral("2026-06-01 10:00:00")}}));
    }
    return posts;
}

int measure(int argc, char **argv, const ListBenchArgs &args)
{
    QApplication app(argc, argv);
    const int postCount = args.size;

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
    const long memoryBefore = residentKb();

    // The feed as a first visit after loading every page would hold it.
    auto &cache = navro::community::CommunityFeedCache::instance();
    cache.setViewer(QStringLiteral("signed-out"));
    cache.store(QStringLiteral("newest"), benchPosts(postCount), false);

    QElapsedTimer shown;
    shown.start();
    navro::community::CommunityFeedScreen screen(content, &session, routes);
    screen.resize(1440, 900);
    screen.show();
    auto *grid = screen.grid();
    if (!waitInLoop([grid] { return !grid->isHidden() && grid->isVisible(); }, 120000)) {
        note(QStringLiteral("FAILED: the feed did not show"));
        return 1;
    }
    screen.repaint();
    QApplication::processEvents();
    const double showMs = shown.nsecsElapsed() / 1e6;
    const qsizetype builtAtShow = screen.grid()->cards().size();
    figure(QStringLiteral("shown (ms)"), showMs);

    QScrollArea &area = *screen.scrollArea();
    QElapsedTimer settling;
    settling.start();
    const int failed = settlePictures(area, area.viewport()->height() / 2);
    if (failed > 0) {
        note(QStringLiteral("FAILED: %1 pictures of the feed failed").arg(failed));
        return 1;
    }
    figure(QStringLiteral("settling pass, every picture in place (s)"), settling.elapsed() / 1000.0,
        2);

    const FrameTimes feed = scrollToEnd(area, args.step);
    const QSize viewport = area.viewport()->size();
    const int height = area.widget()->height();
    const long memoryAfterScroll = residentKb();
    const qsizetype builtAtEnd = screen.grid()->cards().size();
    screen.hide();
    const FrameTimes baseline = emptyAreaFrames(viewport, height, args.step);

    note(QStringLiteral("viewport %1x%2, %3 px tall; cards built when shown: %4, after the "
                        "whole scroll: %5")
             .arg(viewport.width())
             .arg(viewport.height())
             .arg(height)
             .arg(builtAtShow)
             .arg(builtAtEnd));
    if (!feed.reachedEnd)
        note(QStringLiteral("the scroll pass stopped before the end"));
    figure(QStringLiteral("frames: median (ms)"), feed.median, 2);
    figure(QStringLiteral("frames: p99 (ms)"), feed.p99, 2);
    figure(QStringLiteral("frames: slowest (ms)"), feed.slowest, 2);
    figure(QStringLiteral("baseline, empty area: median (ms)"), baseline.median, 2);
    figure(QStringLiteral("baseline, empty area: p99 (ms)"), baseline.p99, 2);
    figure(QStringLiteral("frames in the pass"), feed.frames, 0);
    figure(QStringLiteral("whole scroll pass (s)"), feed.totalMs / 1000.0, 2);
    figure(QStringLiteral("cards built after the pass"), double(builtAtEnd), 0);
    figure(QStringLiteral("memory before the feed (MiB)"), memoryBefore / 1024.0);
    figure(QStringLiteral("memory after the pass (MiB)"), memoryAfterScroll / 1024.0);
    figure(QStringLiteral("memory peak (MiB)"), peakResidentKb() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runListBench(argc, argv,
        {"bench_feed", "the community feed scrolled from top to end", "posts", 500, measure});
}
