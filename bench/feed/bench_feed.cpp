// Scrolls the community feed screen holding 500 posts (each with a picture and an avatar served by
// the local stand-in) from top to bottom and prints the time per presented frame (median and 99th
// percentile), beside the same scrolling of an empty scroll area of the same size and height (the
// baseline), measured in the same run. It also prints how long the screen takes to show the feed.
//
// Before the frames are timed, one slow pass waits at each position until every picture in view
// has arrived; a picture that fails fails the run.
//   QT_QPA_PLATFORM=offscreen <build>/bench/feed/bench_feed [frames]
// (QT_QPA_PLATFORM=xcb under xvfb-run measures on a display server.)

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
#include <vector>

namespace {

constexpr int postCount = 500;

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
using navro::bench::measureFrames;
using navro::bench::visiblePictures;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;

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

    const FrameTimes feed = measureFrames(area, frames);
    const QSize viewport = area.viewport()->size();
    const int height = area.widget()->height();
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
    const FrameTimes baseline = measureFrames(empty, frames);

    std::printf("community feed of %d posts with pictures [%s], viewport %dx%d, %d px tall\n",
        postCount, qPrintable(QGuiApplication::platformName()), viewport.width(), viewport.height(),
        height);
    std::printf("  shown after %.1f ms; every picture in place after a further %lld ms\n", showMs,
        static_cast<long long>(settleMs));
    std::printf("  %d frames, scroll step %d px: median %.2f ms, p99 %.2f ms per frame "
                "(target: median under 8 ms)\n",
        frames, feed.step, feed.median, feed.p99);
    std::printf(
        "  baseline, an empty area of the same size and height: median %.2f ms, p99 %.2f ms\n",
        baseline.median, baseline.p99);
    std::printf("  cards built when shown: %lld of %d, after the whole scroll: %lld\n",
        static_cast<long long>(builtAtShow), postCount,
        static_cast<long long>(screen.grid()->cards().size()));
    return 0;
}
