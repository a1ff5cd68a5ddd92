#include "bench/ttff/cold_first_play.h"

#include "app/playback/mpv_player.h"
#include "app/playback/player_engine.h"
#include "app/playback/video_module.h"
#include "bench/ttff/bare_mpv_view.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace navro::bench {

namespace {

// The steps of one first play, in ms from the play's start; -1 where a side has no such step.
struct Steps
{
    double startup = -1; // from the child's start to its window shown (before the play)
    double module = -1; // libmpv's libraries loaded (the player: its core made as well)
    double view = -1; // the video view made
    double ready = -1; // its render context made
    double loaded = -1; // the stream's headers read (the player's open() done)
    double frame = -1; // the first video frame drawn
    double stall = -1; // after PLAY NOW: the UI thread's longest wait before the play
};

constexpr int kFields = 7;
// From PLAY NOW to the choice of a stream.
constexpr int kChoiceMs = 1000;

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

double since(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

Steps playerFirstPlay(QWidget *window, const QString &url)
{
    Steps s;
    QElapsedTimer t;
    t.start();
    auto created = test::runTask(PlayerEngine::instance().create()).get();
    s.module = since(t);
    auto *player = qobject_cast<MpvPlayer *>(created.player);
    QWidget *view = created.player->createVideoView(window);
    view->setGeometry(window->rect());
    s.view = since(t);
    view->show();
    bool drawn = false;
    QObject::connect(player, &MpvPlayer::videoFrameRendered, view, [&] {
        if (!drawn)
            s.frame = since(t);
        drawn = true;
    });
    test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(10))).get();
    s.ready = since(t);
    test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
    s.loaded = since(t);
    created.player->play();
    waitUntil([&] { return drawn; }, 30000);
    return s;
}

Steps bareFirstPlay(QWidget *window, const QString &url, const QString &caFile)
{
    Steps s;
    QElapsedTimer t;
    t.start();
    VideoModule::load();
    s.module = since(t);
    auto *view = new BareMpvView(caFile, window);
    view->setGeometry(window->rect());
    s.view = since(t);
    bool drawn = false;
    view->onFrame = [&] {
        s.frame = since(t);
        drawn = true;
    };
    view->show();
    waitUntil([view] { return view->isReady(); }, 10000);
    s.ready = since(t);
    view->open(url.toUtf8());
    waitUntil([&] { return drawn; }, 30000);
    return s;
}

double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// One child run of `kind`; frame < 0 when it drew nothing or failed.
Steps runChild(
    const QString &program, const QString &kind, const QString &url, const QString &caFile)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawned = monotonicNs();
    child.start(program, {QStringLiteral("--cold"), kind, url, caFile, QString::number(spawned)});
    Steps s;
    if (!child.waitForFinished(90000)) {
        child.kill();
        child.waitForFinished();
        return s;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("cold "))
            continue;
        const QList<QByteArray> f = line.mid(5).split(' ');
        if (f.size() < kFields)
            break;
        s = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(),
            f[5].toDouble(), f[6].toDouble()};
    }
    return s;
}

void printSide(const char *name, const std::vector<Steps> &runs, const char *note)
{
    const auto at = [&runs](double Steps::*step) {
        std::vector<double> v;
        for (const Steps &s : runs)
            v.push_back(s.*step);
        return median(v);
    };
    std::printf(
        "  %-11s first frame %6.1f ms%s:\n    libraries loaded %.1f, view made %.1f, render "
        "context %.1f",
        name, at(&Steps::frame), note, at(&Steps::module), at(&Steps::view), at(&Steps::ready));
    if (at(&Steps::loaded) >= 0)
        std::printf(", headers read %.1f", at(&Steps::loaded));
    if (at(&Steps::stall) >= 0)
        std::printf("; after PLAY NOW the UI thread waited at most %.1f ms", at(&Steps::stall));
    std::printf(" (window up %.1f ms after the process started)\n", at(&Steps::startup));
}

} // namespace

bool isColdFirstPlayChild(int argc, char **argv)
{
    return argc >= 6 && qstrcmp(argv[1], "--cold") == 0;
}

int runColdFirstPlay(int argc, char **argv)
{
    const QByteArray kind = argv[2];
    const QString url = QString::fromUtf8(argv[3]);
    const QString caFile = QString::fromUtf8(argv[4]);
    const qint64 spawned = std::atoll(argv[5]);
    // As the host: no shared GL context at start (the player's first GL surface sets it up).
    QApplication app(argc, argv);
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    QWidget window;
    window.resize(1280, 720);
    window.show();
    waitUntil(
        [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000);
    // The window's first frame is drawn before the play starts.
    QElapsedTimer settle;
    settle.start();
    waitUntil([&settle] { return settle.elapsed() >= 200; }, 1000);
    double pressed = 0; // ms from PLAY NOW to the choice of the stream
    double longestStall = -1; // the UI thread's longest wait in between
    if (kind == "player-pressed") {
        // PLAY NOW starts what the first play needs; the sources' fetch and the user's choice
        // of a stream take a moment (here a fixed second) before the play starts.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.nsecsElapsed() - last);
            last = clock.nsecsElapsed();
        });
        tick.start(1);
        QCoro::Task<void> preparing = PlayerEngine::instance().prepare();
        Q_UNUSED(preparing);
        waitUntil([&clock] { return clock.elapsed() >= kChoiceMs; }, kChoiceMs * 2);
        tick.stop();
        pressed = clock.nsecsElapsed() / 1e6;
        longestStall = longest / 1e6;
    }
    Steps s = kind == "bare" ? bareFirstPlay(&window, url, caFile) : playerFirstPlay(&window, url);
    s.startup = (monotonicNs() - spawned) / 1e6 - s.frame - pressed - 200;
    s.stall = longestStall;
    std::printf("cold %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", s.startup, s.module, s.view, s.ready,
        s.loaded, s.frame, s.stall);
    std::fflush(stdout);
    // What goes at exit is no part of the measure: leave without tearing down.
    std::_Exit(s.frame < 0 ? 1 : 0);
}

bool printColdFirstPlay(
    const QString &program, const QString &url, const QString &caFile, int rounds)
{
    const double loadBefore = loadAverage();
    std::vector<Steps> player, pressed, bare;
    const QString kinds[] {
        QStringLiteral("player"), QStringLiteral("player-pressed"), QStringLiteral("bare")};
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with another kind, so none always runs after the same one.
        for (int k = 0; k < 3; ++k) {
            const QString &kind = kinds[(i + k) % 3];
            const Steps s = runChild(program, kind, url, caFile);
            (kind == kinds[0] ? player : kind == kinds[1] ? pressed : bare).push_back(s);
        }
    }
    const auto frames = [](const std::vector<Steps> &runs) {
        std::vector<double> v;
        for (const Steps &s : runs)
            v.push_back(s.frame);
        return median(v);
    };
    const double p = frames(player);
    const double pp = frames(pressed);
    const double b = frames(bare);
    std::printf("cold first play, a fresh process for each play (%d of each, %s), medians in ms, "
                "load average (1 min) %.2f before and %.2f after:\n",
        rounds, qPrintable(url), loadBefore, loadAverage());
    printSide("player", player, " (played at once)");
    printSide("player", pressed, " (from the choice, PLAY NOW 1 s before)");
    printSide("bare libmpv", bare, " (baseline)");
    const auto ratioLine = [b](const char *what, double v) {
        const double ratio = v > 0 && b > 0 ? v / b : 0;
        std::printf("  ratio player/bare, %s, medians %.2fx (target <= 1.20x): %s\n", what, ratio,
            ratio > 0 && ratio <= 1.2 ? "met" : "NOT met");
    };
    ratioLine("played at once", p);
    ratioLine("after PLAY NOW", pp);
    return p > 0 && pp > 0 && b > 0;
}

} // namespace navro::bench
