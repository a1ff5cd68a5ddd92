// Time to first frame: the median time from "open" to the first drawn video frame for the
// player's path (PlayerEngine.create, its video view, waiting for the view, open, play) beside
// bare libmpv (mpv_create, render context, loadfile, first frame) on the same URL — the
// stand-in's MP4 over loopback HTTPS — in one run and one window. The two alternate which goes
// first in each round (so neither always finds the other's warm caches); a first round of each is
// thrown away. Prints both medians and the median of the per-round ratios; target: 1.20x.
// Usage (under a display): bench_ttff [rounds]

#include "app/playback/mpv_player.h"
#include "app/playback/mpv_video_widget.h"
#include "app/playback/player_engine.h"
#include "bench/ttff/bare_mpv_view.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds from "open" to the first frame the player's view drew (negative: none in 30 s).
double playerRound(QWidget *window, const QString &url)
{
    QElapsedTimer t;
    t.start();
    auto created = test::runTask(PlayerEngine::instance().create()).get();
    auto *view = qobject_cast<MpvVideoWidget *>(created.player->createVideoView(window));
    view->setGeometry(window->rect());
    view->show();
    bool drawn = false;
    double ms = -1;
    QObject::connect(view, &MpvVideoWidget::frameRendered, view, [&] {
        if (!drawn)
            ms = t.nsecsElapsed() / 1e6;
        drawn = true;
    });
    test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(5))).get();
    test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
    created.player->play();
    if (!waitFor(drawn, 30000))
        std::fprintf(stderr, "player: no frame\n");
    delete view;
    test::runTask(PlayerEngine::instance().dispose(created.token)).get();
    return ms;
}

double bareRound(QWidget *window, const QString &url)
{
    QElapsedTimer t;
    t.start();
    auto *view = new bench::BareMpvView(test::standIn().caFile(), window);
    view->setGeometry(window->rect());
    bool drawn = false;
    double ms = -1;
    view->onFrame = [&] {
        ms = t.nsecsElapsed() / 1e6;
        drawn = true;
    };
    view->show();
    while (!view->isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view->open(url.toUtf8());
    if (!waitFor(drawn, 30000))
        std::fprintf(stderr, "bare: no frame\n");
    delete view;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString url = test::standIn().url("/media/video/clip.mp4").toString();
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    QWidget window;
    window.resize(1280, 720);
    window.show();
    std::vector<double> player, bare, ratios;
    for (int i = 0; i < rounds + 1; ++i) {
        double p = 0, b = 0;
        if (i % 2 == 0) {
            p = playerRound(&window, url);
            b = bareRound(&window, url);
        } else {
            b = bareRound(&window, url);
            p = playerRound(&window, url);
        }
        if (i == 0 || p < 0 || b < 0)
            continue;
        player.push_back(p);
        bare.push_back(b);
        ratios.push_back(p / b);
    }
    const double ratio = median(ratios);
    std::printf("ttff over %zu rounds (open -> first drawn frame, %s):\n"
                "  player      median %.1f ms\n"
                "  bare libmpv median %.1f ms (baseline)\n"
                "  ratio player/bare, median of rounds %.2fx (target <= 1.20x): %s\n",
        ratios.size(), qPrintable(url), median(player), median(bare), ratio,
        ratio <= 1.2 ? "met" : "NOT met");
    return ratios.empty() ? 1 : 0;
}
