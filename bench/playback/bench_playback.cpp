// CPU while playing a 1080p stream, the stall of closing the player, and resident memory with
// and without an embed source, in one run:
//  - CPU (% of one core, user + system of this process, whose threads include libmpv's) over the
//    same interval for an idle window, then the same stream (the stand-in's 1080p H.264 clip
//    over loopback HTTPS, its size as the engine reports it) drawn by: libmpv in its own window
//    (vo=gpu, a top-level X window of its own: the baseline), libmpv (vo=gpu) in a native child
//    window of ours (`wid`), libmpv's render API in a QOpenGLWindow placed with
//    QWidget::createWindowContainer, libmpv's render API in a bare QOpenGLWidget, and the player
//    with the OpenGL widget view it drew through before and with the view the video view module
//    takes on this machine (libmpv's software renderer in a plain widget where OpenGL draws on
//    the CPU), and that player again in a window that has shown an embed source's web page; each
//    with the frames it showed and dropped, the CPU per frame shown, both ratios to the baseline
//    and the longest event the UI thread delivered meanwhile (a way of drawing that cannot keep up
//    drops frames and so does less work: on a software renderer under Xvfb libmpv's own window
//    shows a fraction of the frames, so there the per-frame ratio is the one that compares);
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
// The 1080p clip (H.264 + AAC, 30 s, so that no interval reaches its end) is made with ffmpeg
// into the stand-in's media folder the first time. The window is 1920x1080 (or the screen, when
// smaller). Usage (under a display of 1920x1080, e.g. xvfb-run -a -s "-screen 0 1920x1080x24"):
//   bench_playback [seconds per CPU interval, default 8] [--only <row>]
// where --only measures one way of drawing alone (own, child, container, bare, player-opengl or
// player, or after-embed), e.g. under `perf record -g`; the player closes while playing, the rest
// is left out.

#include "app/playback/embed_player_screen.h"
#include "app/playback/mpv_player.h"
#include "app/playback/player_engine.h"
#include "app/playback/video_module.h"
#include "app/playback/view/video_view_module_api.h"
#include "bench/playback/video_surfaces.h"
#include "bench/ttff/bare_mpv_view.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QOpenGLWidget>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace navro;

namespace {

const char *const kClip = "bench-1080p.mp4";

bool makeClip(const QString &path)
{
    if (QFile::exists(path))
        return true;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
            "testsrc2=s=1920x1080:r=30:d=30", "-f", "lavfi", "-i",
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

// This process and its descendants (the web engine's helper processes), the stand-in service left
// out: it is this program's child too, but no part of the client.
QList<qint64> clientProcesses()
{
    const qint64 self = getpid();
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            parents.insert(pid, parentOf(pid));
    }
    QList<qint64> client;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 p = it.key();
        for (int depth = 0; depth < 16 && p > 1 && p != self; ++depth)
            p = parents.value(p, -1);
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(it.key()));
        if (p == self && !exe.endsWith(QLatin1String("navro_devservice")))
            client.append(it.key());
    }
    return client;
}

Resident resident()
{
    const qint64 self = getpid();
    Resident r;
    r.selfKb = rssKb(self);
    r.selfAnonKb = statusKb(self, "RssAnon:");
    for (const qint64 pid : clientProcesses()) {
        r.treeKb += rssKb(pid);
        ++r.processes;
    }
    return r;
}

// Processor time (s) used so far by `pid`, 0 when it is gone.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

// % of one core used by this process and its helper processes while the event loop runs for `ms`
// (processes that start or end meanwhile count for the part they were seen in).
double clientCpuPercentOver(int ms)
{
    QElapsedTimer wall;
    wall.start();
    QHash<qint64, double> before;
    for (const qint64 pid : clientProcesses())
        before.insert(pid, processCpuSeconds(pid));
    spin(ms);
    double used = 0;
    for (const qint64 pid : clientProcesses())
        used += processCpuSeconds(pid) - before.value(pid, 0);
    return used / (wall.nsecsElapsed() / 1e9) * 100.0;
}

void printResident(const char *what, const Resident &r)
{
    std::printf("  %-34s %7.1f MB (anonymous %7.1f MB)   process tree %7.1f MB (%d process%s)\n",
        what, r.selfKb / 1024.0, r.selfAnonKb / 1024.0, r.treeKb / 1024.0, r.processes,
        r.processes == 1 ? "" : "es");
}

// What one way of drawing the stream costs over an interval.
struct Drawing
{
    double cpu = -1; // % of one core; < 0: the stream never played
    double shownPerSecond = 0;
    double droppedPerSecond = 0;
    double longestEventMs = 0; // the longest event the UI thread delivered meanwhile
    QSize video; // as the engine reports it
};

TimingApplication *timingApp()
{
    return static_cast<TimingApplication *>(QCoreApplication::instance());
}

// Once `core` plays (a few frames in, then half a second more): the CPU over `ms`, the frames
// the core showed and dropped in it (its own counts, whichever way it draws), the video's size.
// The core's properties are read only before and after the interval.
Drawing measureDrawing(const NavroVideoApi &api, mpv_handle *core, int ms)
{
    Drawing d;
    const auto frame = [&] { return bench::intProperty(api, core, "estimated-frame-number"); };
    const auto dropped = [&] {
        return bench::intProperty(api, core, "frame-drop-count")
            + bench::intProperty(api, core, "decoder-frame-drop-count");
    };
    if (!waitFor([&] { return frame() > 5; }, 30000))
        return d;
    spin(500);
    const qint64 frameBefore = frame();
    const qint64 droppedBefore = dropped();
    QElapsedTimer wall;
    wall.start();
    TimingApplication *app = timingApp();
    app->longestNs = 0;
    app->recording = true;
    d.cpu = cpuPercentOver(ms);
    app->recording = false;
    d.longestEventMs = app->longestNs / 1e6;
    const double seconds = wall.nsecsElapsed() / 1e9;
    const qint64 drops = dropped() - droppedBefore;
    d.shownPerSecond = (frame() - frameBefore - drops) / seconds;
    d.droppedPerSecond = drops / seconds;
    d.video = QSize(
        int(bench::intProperty(api, core, "width")), int(bench::intProperty(api, core, "height")));
    return d;
}

// CPU ms per frame shown: a way of drawing that drops frames on a busy machine does less work.
double cpuPerFrame(const Drawing &d)
{
    return d.shownPerSecond > 0 ? d.cpu * 10.0 / d.shownPerSecond : 0;
}

void printDrawing(const char *what, const Drawing &d, const Drawing &baseline)
{
    if (d.cpu < 0) {
        std::printf("  %-46s did not play\n", what);
        return;
    }
    const double perFrame = cpuPerFrame(d);
    const double basePerFrame = cpuPerFrame(baseline);
    std::printf("  %-46s %6.1f %% %5.2fx  %5.1f ms/frame %5.2fx  %4.1f frames/s shown, %4.1f "
                "dropped, longest UI event %5.1f ms\n",
        what, d.cpu, baseline.cpu > 0 ? d.cpu / baseline.cpu : 0.0, perFrame,
        basePerFrame > 0 ? perFrame / basePerFrame : 0.0, d.shownPerSecond, d.droppedPerSecond,
        d.longestEventMs);
}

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
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // As the host: no shared GL context at start; the first GL surface sets it up.
    TimingApplication app(argc, argv);
    // "--only <row>" measures one way of drawing and nothing else (for a profiler):
    // own, child, container, bare, player-opengl or player.
    QStringList args = app.arguments().mid(1);
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--only"));
        at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    const auto wants
        = [&only](const char *row) { return only.isEmpty() || only == QLatin1String(row); };
    const int ms = (args.isEmpty() ? 8 : std::max(2, args.first().toInt())) * 1000;
    const QString clipPath = test::standIn().mediaDir() + QStringLiteral("/video/") + kClip;
    if (!makeClip(clipPath)) {
        std::fprintf(stderr, "could not make the 1080p clip with ffmpeg\n");
        return 1;
    }
    const QString url = test::standIn().url(QStringLiteral("/media/video/") + kClip).toString();
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    const double loadBefore = loadAverage();
    const QSize size = QSize(1920, 1080).boundedTo(app.primaryScreen()->size());
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    spin(1000);
    const Resident idle = resident();
    const double idleCpu = only.isEmpty() ? cpuPercentOver(ms) : 0.0;
    const Stall idleStall = stallOf(
        app, [] {}, 1500);
    const QString caFile = test::standIn().caFile();

    // libmpv in a window of its own (the baseline), over ours, of the same size.
    Drawing ownWindow;
    if (wants("own")) {
        bench::OwnWindowMpv mpv(caFile, size);
        bench::loadFile(VideoModule::load(), mpv.handle(), url.toUtf8());
        ownWindow = measureDrawing(VideoModule::load(), mpv.handle(), ms);
    }
    spin(1000);
    // libmpv's own output in a native child window of ours.
    // (Each in a window of its own, like ours, so that the window the widgets draw into later
    // never held a native child.)
    Drawing nativeChild;
    if (wants("child")) {
        QWidget holder;
        holder.setWindowFlag(Qt::FramelessWindowHint);
        holder.setGeometry(window.geometry());
        auto *child = new bench::NativeChildMpv(caFile, &holder);
        child->setGeometry(holder.rect());
        holder.show();
        bench::loadFile(VideoModule::load(), child->handle(), url.toUtf8());
        nativeChild = measureDrawing(VideoModule::load(), child->handle(), ms);
    }
    spin(1000);
    // The render API in a QOpenGLWindow inside a window container.
    Drawing container;
    if (wants("container")) {
        QWidget holder;
        holder.setWindowFlag(Qt::FramelessWindowHint);
        holder.setGeometry(window.geometry());
        auto *glWindow = new bench::ContainerMpvWindow(caFile);
        QWidget *box = QWidget::createWindowContainer(glWindow, &holder);
        box->setGeometry(holder.rect());
        holder.show();
        waitFor([glWindow] { return glWindow->isReady(); }, 10000);
        bench::loadFile(VideoModule::load(), glWindow->handle(), url.toUtf8());
        container = measureDrawing(VideoModule::load(), glWindow->handle(), ms);
    }
    spin(1000);

    // Bare libmpv's render API in a QOpenGLWidget, the player's way of drawing.
    Drawing bare;
    Stall bareCloseStall;
    if (wants("bare")) {
        auto *view = new bench::BareMpvView(caFile, &window);
        view->setGeometry(window.rect());
        view->show();
        waitFor([view] { return view->isReady(); }, 10000);
        view->open(url.toUtf8());
        bare = measureDrawing(VideoModule::load(), view->handle(), ms);
        bareCloseStall = stallOf(
            app, [view] { delete view; }, 1500);
    }
    spin(1500);
    const Resident afterBare = resident();

    // The player, in a window of its own (a window that ever held an OpenGL widget, as `window`
    // has, keeps composing every frame with OpenGL): first with the OpenGL view it drew through
    // before, then with the view it takes on this machine.
    Drawing playerGlDrawing;
    Drawing playerDrawing;
    const char *playerView = "?";
    Stall playerCloseStall;
    Resident playing;
    // Plays the clip with the player in `holder` (a screen of its own inside it, as the player
    // screen holds its view) and closes it as the player screen does; the view's kind goes to
    // `viewKind`, the stall of closing to `closeStall`.
    const auto playIn = [&](QWidget &holder, Drawing &drawing, const char **viewKind,
                            Stall *closeStall, Resident *whilePlaying) {
        auto created = test::runTask(PlayerEngine::instance().create()).get();
        auto *player = qobject_cast<MpvPlayer *>(created.player);
        auto *screen = new QWidget(&holder);
        screen->setGeometry(holder.rect());
        QWidget *view = created.player->createVideoView(screen);
        view->setGeometry(screen->rect());
        if (viewKind)
            *viewKind = qobject_cast<QOpenGLWidget *>(view) ? "OpenGL widget" : "software";
        screen->show();
        test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(5))).get();
        test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
        created.player->play();
        drawing = measureDrawing(player->api(), player->handle(), ms);
        if (whilePlaying && drawing.cpu >= 0)
            *whilePlaying = resident();
        // As the player screen closes: the player is let go (not waited for), then the screen
        // goes with what it holds.
        const quint64 token = created.token;
        const Stall stall = stallOf(
            app,
            [token, screen] {
                QCoro::Task<void> released = PlayerEngine::instance().dispose(token);
                Q_UNUSED(released);
                delete screen;
            },
            1500);
        if (closeStall)
            *closeStall = stall;
    };
    for (const bool openGl : {true, false}) {
        if (!wants(openGl ? "player-opengl" : "player"))
            continue;
        if (openGl)
            qputenv(NAVRO_VIDEO_VIEW_ENVIRONMENT, "opengl");
        else
            qunsetenv(NAVRO_VIDEO_VIEW_ENVIRONMENT);
        QWidget holder;
        holder.setWindowFlag(Qt::FramelessWindowHint);
        holder.setGeometry(window.geometry());
        holder.show();
        if (openGl)
            playIn(holder, playerGlDrawing, nullptr, nullptr, nullptr);
        else
            playIn(holder, playerDrawing, &playerView, &playerCloseStall, &playing);
    }
    qunsetenv(NAVRO_VIDEO_VIEW_ENVIRONMENT);
    const Resident afterPlayer = resident();
    // Whether freed heap is still held for reuse after the player's own trim.
    malloc_trim(0);
    const Resident afterPlayerTrimmed = resident();

    // An embed source: the web player's module loads on first use. Then the player plays in the
    // window that showed it.
    Resident embedOpen;
    bool embedPlayed = false;
    double embedCpu = -1;
    QWidget embedHolder;
    embedHolder.setWindowFlag(Qt::FramelessWindowHint);
    embedHolder.setGeometry(window.geometry());
    const bool embedRows = only.isEmpty() || only == QLatin1String("after-embed");
    if (embedRows) {
        embedHolder.show();
        auto *embed = new EmbedPlayerScreen(
            test::standIn().url("/media/embed/1").toString(), [](bool) {}, [] {}, &embedHolder);
        embed->setGeometry(embedHolder.rect());
        embed->show();
        waitFor([embed] { return embed->webView() && !embed->isLoading(); }, 30000);
        // The page's clip plays for 12 s from its load.
        spin(500);
        embedCpu = clientCpuPercentOver(std::min(ms, 6000));
        embedPlayed = !embed->error() && embed->webView();
        embedOpen = resident();
        delete embed;
    }
    spin(3000);
    const Resident afterEmbed = resident();
    Drawing afterEmbedDrawing;
    const char *afterEmbedView = "?";
    if (embedRows)
        playIn(embedHolder, afterEmbedDrawing, &afterEmbedView, nullptr, nullptr);

    QSize video;
    for (const Drawing *d : {&ownWindow, &nativeChild, &container, &bare, &playerGlDrawing,
             &playerDrawing, &afterEmbedDrawing})
        video = !video.isEmpty() ? video : d->video;
    std::printf("playback costs, load average (1 min) %.2f before and %.2f after:\n", loadBefore,
        loadAverage());
    std::printf("CPU drawing the %dx%d H.264 30 fps stream (%s) in a %dx%d window, %.0f s "
                "intervals: %% of one core and CPU ms per frame shown, each with its ratio to "
                "libmpv's own window (target for the player <= 1.15x; frames dropped on a busy "
                "machine make the per-frame figure the fairer one):\n",
        video.width(), video.height(), qPrintable(url), size.width(), size.height(), ms / 1000.0);
    std::printf("  %-46s %6.1f %%\n", "idle window", idleCpu);
    printDrawing("libmpv in its own window, vo=gpu (baseline)", ownWindow, ownWindow);
    printDrawing("libmpv vo=gpu in a native child window (wid)", nativeChild, ownWindow);
    printDrawing("render API in a QOpenGLWindow container", container, ownWindow);
    printDrawing("render API in a bare QOpenGLWidget", bare, ownWindow);
    printDrawing("the player, OpenGL widget view (before)", playerGlDrawing, ownWindow);
    printDrawing(qPrintable(QStringLiteral("the player, %1 view (after)").arg(playerView)),
        playerDrawing, ownWindow);
    if (embedCpu >= 0)
        std::printf("  %-46s %6.1f %% (with the web engine's helper processes)\n",
            "an embed source's page playing its clip", embedCpu);
    printDrawing(
        qPrintable(QStringLiteral("the player after an embed source, %1 view").arg(afterEmbedView)),
        afterEmbedDrawing, ownWindow);
    std::printf("closing, from the close until 1.5 s after (goal: no event over 50 ms):\n");
    printStall("idle window (baseline)", idleStall);
    printStall("bare libmpv deleted playing (baseline)", bareCloseStall);
    printStall("player closed as its screen closes it", playerCloseStall);
    std::printf("resident memory (this process; with the web engine's helper processes):\n");
    printResident("idle window", idle);
    printResident("bare libmpv closed (baseline)", afterBare);
    printResident("player playing 1080p", playing);
    printResident("player closed, no embed source", afterPlayer);
    printResident("  the same after another malloc_trim", afterPlayerTrimmed);
    printResident(
        embedPlayed ? "embed source opened (page shown)" : "embed source opened (FAILED to show)",
        embedOpen);
    printResident("embed source closed", afterEmbed);
    if (!only.isEmpty())
        return 0;
    return playerDrawing.cpu < 0 || !embedPlayed ? 1 : 0;
}
