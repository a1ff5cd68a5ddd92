// Time to first frame: the median time from "open" to the first drawn video frame for the
// player's path (PlayerEngine.create, its video view, waiting for the view, open, play) beside
// bare libmpv (mpv_create, render context, loadfile, first frame) on the same URL, in one run and
// one window, for each of the stand-in's streams over loopback HTTPS: the small MP4, the 1080p
// H.264 MP4 and the same 1080p clip as HLS (4 s segments). The two alternate which goes first in
// each round (so neither always finds the other's warm caches); the first round of each stream is
// thrown away. Prints, per stream, its real size (as libmpv reports it), both medians and the
// median of the per-round ratios (target: 1.20x), and where the time goes on each side: the core
// made, the render context ready, the stream's headers read (the player's open() done), the first
// frame drawn.
// First, the cold first play: the player's and a bare libmpv program's first play, each in a fresh
// process (see cold_first_play.h), medians of several.
// Usage (under a display): bench_ttff [rounds per stream] [cold first plays of each, default 7]

#include "app/playback/mpv_player.h"
#include "app/playback/player_engine.h"
#include "bench/ttff/bare_mpv_view.h"
#include "bench/ttff/cold_first_play.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace navro;

namespace {

bool waitFor(const bool &flag, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!flag && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return flag;
}

// Milliseconds since "open" at each step of one round; -1 where a side has no such step.
struct Round
{
    double created = -1;
    double ready = -1;
    double loaded = -1;
    double frame = -1;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double since(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// The player's path; frame < 0: no frame drawn in 30 s.
Round playerRound(QWidget *window, const QString &url)
{
    Round r;
    QElapsedTimer t;
    t.start();
    auto created = test::runTask(PlayerEngine::instance().create()).get();
    r.created = since(t);
    auto *player = qobject_cast<MpvPlayer *>(created.player);
    QWidget *view = created.player->createVideoView(window);
    view->setGeometry(window->rect());
    view->show();
    bool drawn = false;
    QObject::connect(player, &MpvPlayer::videoFrameRendered, view, [&] {
        if (!drawn)
            r.frame = since(t);
        drawn = true;
    });
    test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(5))).get();
    r.ready = since(t);
    test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
    r.loaded = since(t);
    created.player->play();
    if (!waitFor(drawn, 30000))
        std::fprintf(stderr, "player: no frame\n");
    delete view;
    test::runTask(PlayerEngine::instance().dispose(created.token)).get();
    return r;
}

// `size`: the video's size as libmpv reports it after the first frame.
Round bareRound(QWidget *window, const QString &url, QSize *size)
{
    Round r;
    QElapsedTimer t;
    t.start();
    auto *view = new bench::BareMpvView(test::standIn().caFile(), window);
    r.created = since(t);
    view->setGeometry(window->rect());
    bool drawn = false;
    view->onFrame = [&] {
        r.frame = since(t);
        drawn = true;
    };
    view->show();
    while (!view->isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.ready = since(t);
    view->open(url.toUtf8());
    if (!waitFor(drawn, 30000))
        std::fprintf(stderr, "bare: no frame\n");
    else
        *size = view->videoSize();
    delete view;
    return r;
}

// "  <name> median <frame> ms (core <created>, render context <ready>[, headers <loaded>])"
void printSide(const char *name, const std::vector<Round> &rounds, const char *note)
{
    auto at = [&rounds](double Round::*step) {
        std::vector<double> v;
        for (const Round &r : rounds)
            v.push_back(r.*step);
        return median(v);
    };
    std::printf("  %-11s median %6.1f ms%s: core made %.1f, render context %.1f", name,
        at(&Round::frame), note, at(&Round::created), at(&Round::ready));
    if (at(&Round::loaded) >= 0)
        std::printf(", headers read %.1f", at(&Round::loaded));
    std::printf(", first frame %.1f\n", at(&Round::frame));
}

struct Stream
{
    const char *name;
    QString path;
};

const Stream streams[] {{"small MP4", QStringLiteral("/media/video/clip.mp4")},
    {"1080p H.264 MP4", QStringLiteral("/media/video/clip1080.mp4")},
    {"1080p HLS, 4 s segments", QStringLiteral("/media/hls/clip1080.m3u8")}};

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::isColdFirstPlayChild(argc, argv))
        return bench::runColdFirstPlay(argc, argv);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    QWidget window;
    window.resize(1280, 720);
    window.show();
    std::printf(
        "bench_ttff: %d rounds per stream, load average (1 min) %.2f\n", rounds, loadAverage());
    int failures = 0;
    const int coldRounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    if (!bench::printColdFirstPlay(QCoreApplication::applicationFilePath(),
            test::standIn().url(streams[0].path).toString(), test::standIn().caFile(), coldRounds))
        ++failures;
    bool first = true;
    for (const Stream &stream : streams) {
        const QString url = test::standIn().url(stream.path).toString();
        std::vector<Round> player, bare;
        std::vector<double> ratios;
        QSize size;
        for (int i = 0; i < rounds + 1; ++i) {
            Round p, b;
            if (i % 2 == 0) {
                p = playerRound(&window, url);
                b = bareRound(&window, url, &size);
            } else {
                b = bareRound(&window, url, &size);
                p = playerRound(&window, url);
            }
            if (first) {
                // The process's first player, which loads the video module.
                std::printf("first player of the process (loads the video module off the UI "
                            "thread, not counted below): first frame %.1f ms\n",
                    p.frame);
                first = false;
            }
            if (i == 0 || p.frame < 0 || b.frame < 0)
                continue;
            player.push_back(p);
            bare.push_back(b);
            ratios.push_back(p.frame / b.frame);
        }
        const double ratio = median(ratios);
        std::printf("%s, %dx%d (%s): ttff over %zu rounds (open -> first drawn frame), medians "
                    "in ms:\n",
            stream.name, size.width(), size.height(), qPrintable(url), ratios.size());
        printSide("player", player, "");
        printSide("bare libmpv", bare, " (baseline)");
        std::printf("  ratio player/bare, median of rounds %.2fx (target <= 1.20x): %s\n", ratio,
            ratio <= 1.2 ? "met" : "NOT met");
        if (ratios.empty())
            ++failures;
    }
    std::printf("load average (1 min) at the end %.2f\n", loadAverage());
    return failures ? 1 : 0;
}
