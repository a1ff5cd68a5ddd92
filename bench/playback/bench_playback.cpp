// CPU while playing 720p, the stall of closing the player, and resident memory with and without an
// embed source, in one run:
//  - CPU (% of one core, user + system of this process) over the same interval for an idle
//    window (baseline), bare libmpv drawing the stand-in's 720p clip, and the player playing it;
//  - what closing the playing player (as the player screen closes it) costs the window, from the
//    close until 1.5 s later: the longest event the UI thread delivered (its own work, however
//    busy the machine) and the longest gap between two runs of a 1 ms timer (which also holds the
//    time other processes took), beside the same figures for an idle window (baseline) and for
//    bare libmpv deleted while it plays (baseline: freeing the render context while the engine
//    still draws, which waits for the engine's pending frame); the goal is no event over 50 ms;
//  - resident memory (VmRSS) of this process and of its whole process tree (the web engine
//    runs helper processes): idle, after bare libmpv closed (baseline: what libmpv and the GL
//    surface leave behind), while the player plays, after it closed as the player screen closes
//    it (the web player's module never loaded; also after one more malloc_trim, which shows
//    whether freed heap is still held), with the stand-in's embed page opened, and after it
//    closed. The stand-in service is left out.
// The 720p clip (H.264 + AAC, 30 s) is made with ffmpeg into the stand-in's media folder the
// first time. Usage (under a display): bench_playback [seconds per CPU interval, default 8]

#include "app/playback/embed_player_screen.h"
#include "app/playback/mpv_player.h"
#include "app/playback/player_engine.h"
#include "bench/ttff/bare_mpv_view.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace navro;

namespace {

const char *const kClip = "bench-720p.mp4";

bool makeClip(const QString &path)
{
    if (QFile::exists(path))
        return true;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
            "testsrc2=s=1280x720:r=30:d=30", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=44100:d=30", "-c:v", "libx264", "-preset", "veryfast",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", "-y",
            path + ".tmp.mp4"});
    if (!ffmpeg.waitForFinished(180000) || ffmpeg.exitCode() != 0)
        return false;
    return QFile::rename(path + ".tmp.mp4", path);
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
}

// The application, timing every event it delivers on the UI thread: while `recording`, the
// longest delivery (an event handler, a timer, a queued call, a paint) is kept. That is the
// longest the window could not draw because of this process's own work, whatever else the
// machine runs.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool recording = false;
    qint64 longestNs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0 || !recording) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        longestNs = std::max(longestNs, timer.nsecsElapsed());
        --m_depth;
        return handled;
    }

private:
    int m_depth = 0;
};

struct Stall
{
    double longestEventMs = 0; // the longest event delivered on the UI thread
    double longestGapMs = 0; // the longest wait between two runs of a 1 ms timer
};

// What `action` (started from the event loop) and the `afterMs` after it cost the window: the
// longest event on the UI thread, and the longest gap between two runs of a 1 ms timer (which
// also holds the time the machine gave other processes).
Stall stallOf(TimingApplication &app, const std::function<void()> &action, int afterMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longestGap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    tick.start();
    spin(100);
    longestGap = 0;
    app.longestNs = 0;
    app.recording = true;
    QTimer::singleShot(0, action);
    spin(afterMs);
    app.recording = false;
    tick.stop();
    return {app.longestNs / 1e6, longestGap / 1e6};
}

void printStall(const char *what, const Stall &stall)
{
    std::printf("  %-40s longest event %6.1f ms   longest timer gap %6.1f ms\n", what,
        stall.longestEventMs, stall.longestGapMs);
}

// % of one core used by this process while the event loop runs for `ms`.
double cpuPercentOver(int ms)
{
    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    spin(ms);
    return (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9) * 100.0;
}

qint64 statusKb(qint64 pid, const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 rssKb(qint64 pid)
{
    return statusKb(pid, "VmRSS:");
}

qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces, so read after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(1).toLongLong();
}

struct Resident
{
    qint64 selfKb = 0;
    qint64 selfAnonKb = 0; // heap and other memory not backed by files (loaded code excluded)
    qint64 treeKb = 0;
    int processes = 0;
};

Resident resident()
{
    const qint64 self = getpid();
    Resident r;
    r.selfKb = rssKb(self);
    r.selfAnonKb = statusKb(self, "RssAnon:");
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            parents.insert(pid, parentOf(pid));
    }
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 p = it.key();
        for (int depth = 0; depth < 16 && p > 1 && p != self; ++depth)
            p = parents.value(p, -1);
        // The stand-in service is this program's child too, but no part of the client.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(it.key()));
        if (p == self && !exe.endsWith(QLatin1String("navro_devservice"))) {
            r.treeKb += rssKb(it.key());
            ++r.processes;
        }
    }
    return r;
}

void printResident(const char *what, const Resident &r)
{
    std::printf("  %-34s %7.1f MB (anonymous %7.1f MB)   process tree %7.1f MB (%d process%s)\n",
        what, r.selfKb / 1024.0, r.selfAnonKb / 1024.0, r.treeKb / 1024.0, r.processes,
        r.processes == 1 ? "" : "es");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // As the host: no shared GL context at start; the first GL surface sets it up.
    TimingApplication app(argc, argv);
    const int ms = (argc > 1 ? std::max(2, atoi(argv[1])) : 8) * 1000;
    const QString clipPath = test::standIn().mediaDir() + QStringLiteral("/video/") + kClip;
    if (!makeClip(clipPath)) {
        std::fprintf(stderr, "could not make the 720p clip with ffmpeg\n");
        return 1;
    }
    const QString url = test::standIn().url(QStringLiteral("/media/video/") + kClip).toString();
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    QWidget window;
    window.resize(1280, 720);
    window.show();
    spin(1000);
    const Resident idle = resident();
    const double idleCpu = cpuPercentOver(ms);
    const Stall idleStall = stallOf(
        app, [] {}, 1500);

    // Bare libmpv on the same stream.
    double bareCpu = -1;
    int bareFrames = 0;
    Stall bareCloseStall;
    {
        auto *view = new bench::BareMpvView(test::standIn().caFile(), &window);
        view->setGeometry(window.rect());
        view->show();
        waitFor([view] { return view->isReady(); }, 10000);
        view->open(url.toUtf8());
        if (waitFor([view] { return view->framesDrawn() > 0; }, 30000)) {
            spin(500);
            const int before = view->framesDrawn();
            bareCpu = cpuPercentOver(ms);
            bareFrames = view->framesDrawn() - before;
        }
        bareCloseStall = stallOf(
            app, [view] { delete view; }, 1500);
    }
    spin(1500);
    const Resident afterBare = resident();

    // The player.
    double playerCpu = -1;
    int playerFrames = 0;
    Stall playerCloseStall;
    Resident playing;
    {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        auto *player = qobject_cast<MpvPlayer *>(created.player);
        // The view in a screen of its own, as the player screen holds it.
        auto *screen = new QWidget(&window);
        screen->setGeometry(window.rect());
        QWidget *view = created.player->createVideoView(screen);
        view->setGeometry(screen->rect());
        screen->show();
        test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(5))).get();
        test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
        created.player->play();
        if (waitFor([player] { return player->videoFramesRendered() > 0; }, 30000)) {
            spin(500);
            const int before = player->videoFramesRendered();
            playerCpu = cpuPercentOver(ms);
            playerFrames = player->videoFramesRendered() - before;
            playing = resident();
        }
        // As the player screen closes: the player is let go (not waited for), then the screen
        // goes with what it holds.
        const quint64 token = created.token;
        playerCloseStall = stallOf(
            app,
            [token, screen] {
                QCoro::Task<void> released = PlayerEngine::instance().dispose(token);
                Q_UNUSED(released);
                delete screen;
            },
            1500);
    }
    const Resident afterPlayer = resident();
    // Whether freed heap is still held for reuse after the player's own trim.
    malloc_trim(0);
    const Resident afterPlayerTrimmed = resident();

    // An embed source: the web player's module loads on first use.
    Resident embedOpen;
    bool embedPlayed = false;
    {
        auto *embed = new EmbedPlayerScreen(
            test::standIn().url("/media/embed/1").toString(), [](bool) {}, [] {}, &window);
        embed->setGeometry(window.rect());
        embed->show();
        waitFor([embed] { return embed->webView() && !embed->isLoading(); }, 30000);
        spin(4000);
        embedPlayed = !embed->error() && embed->webView();
        embedOpen = resident();
        delete embed;
    }
    spin(3000);
    const Resident afterEmbed = resident();

    const double seconds = ms / 1000.0;
    std::printf("playback costs (720p H.264 30 fps over loopback HTTPS, %s; %.0f s intervals):\n",
        qPrintable(url), seconds);
    std::printf("  CPU, idle window (baseline)        %6.1f %% of one core\n", idleCpu);
    std::printf("  CPU, bare libmpv playing (baseline)%6.1f %% of one core, %.1f frames/s drawn\n",
        bareCpu, bareFrames / seconds);
    std::printf("  CPU, player playing                %6.1f %% of one core, %.1f frames/s drawn\n",
        playerCpu, playerFrames / seconds);
    std::printf("closing, from the close until 1.5 s after (goal: no event over 50 ms):\n");
    printStall("idle window (baseline)", idleStall);
    printStall("bare libmpv deleted playing (baseline)", bareCloseStall);
    printStall("player closed as its screen closes it", playerCloseStall);
    std::printf("resident memory (this process; with the web engine's helper processes):\n");
    printResident("idle window", idle);
    printResident("bare libmpv closed (baseline)", afterBare);
    printResident("player playing 720p", playing);
    printResident("player closed, no embed source", afterPlayer);
    printResident("  the same after another malloc_trim", afterPlayerTrimmed);
    printResident(
        embedPlayed ? "embed source opened (page shown)" : "embed source opened (FAILED to show)",
        embedOpen);
    printResident("embed source closed", afterEmbed);
    return playerCpu < 0 || !embedPlayed ? 1 : 0;
}
